#include "rml/interfaces.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "core/log.h"

namespace vantrel::rml {

double SystemInterface::GetElapsedTime() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string SystemInterface::JoinPath(const std::string& documentPath, const std::string& path) {
  if (!path.empty() && path.front() == '/') return path.substr(1);
  size_t slash = documentPath.find_last_of('/');
  std::string joined = slash == std::string::npos ? path : documentPath.substr(0, slash + 1) + path;
  // Fold "dir/../" so "screens/../windows/sheet.rcss" names "windows/sheet.rcss".
  std::string out;
  size_t i = 0;
  std::vector<std::string> parts;
  while (i <= joined.size()) {
    size_t next = joined.find('/', i);
    if (next == std::string::npos) next = joined.size();
    std::string part = joined.substr(i, next - i);
    if (part == ".." && !parts.empty() && parts.back() != "..") parts.pop_back();
    else if (part != "." && !(part.empty() && next != joined.size())) parts.push_back(part);
    i = next + 1;
  }
  for (size_t k = 0; k < parts.size(); ++k) out += (k ? "/" : "") + parts[k];
  return out;
}

bool SystemInterface::LogMessage(LogType type, const std::string& message) {
  int priority = type == LogType::Error ? kLogError : type == LogType::Warning ? kLogWarn
                 : type == LogType::Info ? kLogInfo : kLogDebug;
  logPrint(priority, "VantrelUI", "%s", message.c_str());
  return true;
}

size_t FileInterface::Length(FileHandle file) {
  size_t here = Tell(file);
  Seek(file, 0, SEEK_END);
  size_t length = Tell(file);
  Seek(file, static_cast<long>(here), SEEK_SET);
  return length;
}

bool FileInterface::LoadFile(const std::string& path, std::string& out) {
  FileHandle f = Open(path);
  if (!f) return false;
  size_t length = Length(f);
  out.resize(length);
  size_t read = length ? Read(out.data(), length, f) : 0;
  out.resize(read);
  Close(f);
  return true;
}

FileHandle DiskFileInterface::Open(const std::string& path) {
  std::string full = root_.empty() ? path : root_ + "/" + path;
  FILE* f = std::fopen(full.c_str(), "rb");
  return reinterpret_cast<FileHandle>(f);
}

void DiskFileInterface::Close(FileHandle file) {
  if (file) std::fclose(reinterpret_cast<FILE*>(file));
}

size_t DiskFileInterface::Read(void* buffer, size_t size, FileHandle file) {
  return std::fread(buffer, 1, size, reinterpret_cast<FILE*>(file));
}

bool DiskFileInterface::Seek(FileHandle file, long offset, int origin) {
  return std::fseek(reinterpret_cast<FILE*>(file), offset, origin) == 0;
}

size_t DiskFileInterface::Tell(FileHandle file) {
  long at = std::ftell(reinterpret_cast<FILE*>(file));
  return at < 0 ? 0 : static_cast<size_t>(at);
}

}  // namespace vantrel::rml
