#include "rml/dom/rml_parser.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "rml/core.h"
#include "rml/dom/document.h"
#include "rml/dom/factory.h"
#include "core/text.h"
#include "rml/log.h"

namespace vantrel::rml {
namespace {

// Elements without content: never pushed on the open stack.
bool isVoidTag(std::string_view tag) {
  return tag == "br" || tag == "input" || tag == "link" || tag == "meta" || tag == "img" || tag == "hr";
}

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
}
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A numeric reference to NUL is not a character either.
void appendUtf8(std::string& out, uint32_t cp) { vantrel::appendUtf8(out, cp == 0 ? 0xFFFD : cp); }

struct Tag {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  bool closing = false;
  bool selfClosing = false;
};

class Parser {
public:
  Parser(std::string_view text, std::string source) : t_(text), source_(std::move(source)) {}

  void parseFragment(Element& parent) {
    stack_.push_back(&parent);
    base_ = 1;
    run();
  }

  void parseDocument(Document& document) {
    document_ = &document;
    stack_.push_back(&document);
    base_ = 1;
    run();
    auto sheet = std::make_shared<StyleSheet>(defaultStyleSheet());
    for (const auto& [text, name] : sheets_) {
      StyleSheet one;
      one.parse(text, name);
      sheet->append(one);
    }
    document.setStyleSheet(std::move(sheet));
    if (!title_.empty()) document.SetTitle(title_);
  }

private:
  int line() const { return 1 + static_cast<int>(std::count(t_.begin(), t_.begin() + std::min(i_, t_.size()), '\n')); }

  template <typename... Args>
  void warn(const char* format, Args... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    logMessage(LogType::Warning, "RML %s:%d: %s", source_.c_str(), line(), buffer);
  }

  Element& current() { return *stack_.back(); }

  void run() {
    while (i_ < t_.size()) {
      if (t_[i_] != '<') {
        size_t end = t_.find('<', i_);
        if (end == std::string_view::npos) end = t_.size();
        addText(t_.substr(i_, end - i_));
        i_ = end;
        continue;
      }
      if (t_.compare(i_, 4, "<!--") == 0) {
        size_t end = t_.find("-->", i_ + 4);
        if (end == std::string_view::npos) {
          warn("unterminated comment");
          i_ = t_.size();
        } else {
          i_ = end + 3;
        }
        continue;
      }
      if (i_ + 1 < t_.size() && (t_[i_ + 1] == '!' || t_[i_ + 1] == '?')) {
        size_t end = t_.find('>', i_);
        i_ = end == std::string_view::npos ? t_.size() : end + 1;
        continue;
      }
      Tag tag;
      size_t start = i_;
      if (!readTag(tag)) {
        // Not markup: a lone '<' is text.
        i_ = start + 1;
        addText("<");
        continue;
      }
      if (tag.closing) closeTag(tag.name);
      else openTag(tag);
    }
    while (stack_.size() > base_) {
      const std::string& name = stack_.back()->GetTagName();
      if (name != "body" && name != "rml") warn("<%s> not closed at end of input", name.c_str());
      stack_.pop_back();
    }
  }

  bool readTag(Tag& tag) {
    size_t j = i_ + 1;
    if (j < t_.size() && t_[j] == '/') {
      tag.closing = true;
      ++j;
    }
    if (j >= t_.size() || !isNameStart(t_[j])) return false;
    size_t nameStart = j;
    while (j < t_.size() && isNameChar(t_[j])) ++j;
    tag.name = std::string(t_.substr(nameStart, j - nameStart));
    for (char& c : tag.name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (j < t_.size()) {
      while (j < t_.size() && isSpace(t_[j])) ++j;
      if (j >= t_.size()) break;
      if (t_[j] == '>') {
        i_ = j + 1;
        return true;
      }
      if (t_[j] == '/' && j + 1 < t_.size() && t_[j + 1] == '>') {
        tag.selfClosing = true;
        i_ = j + 2;
        return true;
      }
      if (t_[j] == '<') {
        // A tag cut short by the next one: end it here.
        i_ = j;
        warn("tag <%s> not terminated", tag.name.c_str());
        return true;
      }
      size_t an = j;
      while (j < t_.size() && !isSpace(t_[j]) && t_[j] != '=' && t_[j] != '>' && t_[j] != '<' &&
             !(t_[j] == '/' && j + 1 < t_.size() && t_[j + 1] == '>'))
        ++j;
      std::string name(t_.substr(an, j - an));
      if (name.empty()) {
        ++j;  // a stray character such as '=': skip it
        continue;
      }
      while (j < t_.size() && isSpace(t_[j])) ++j;
      std::string value;
      if (j < t_.size() && t_[j] == '=') {
        ++j;
        while (j < t_.size() && isSpace(t_[j])) ++j;
        if (j < t_.size() && (t_[j] == '"' || t_[j] == '\'')) {
          char q = t_[j];
          size_t end = t_.find(q, j + 1);
          if (end == std::string_view::npos) {
            warn("unterminated attribute value in <%s>", tag.name.c_str());
            end = t_.size();
          }
          value = decodeEntities(t_.substr(j + 1, end - j - 1));
          j = std::min(end + 1, t_.size());
        } else {
          size_t vs = j;
          while (j < t_.size() && !isSpace(t_[j]) && t_[j] != '>' && t_[j] != '<') ++j;
          value = decodeEntities(t_.substr(vs, j - vs));
        }
      }
      if (!tag.closing) tag.attributes.emplace_back(std::move(name), std::move(value));
    }
    warn("tag <%s> not terminated at end of input", tag.name.c_str());
    i_ = t_.size();
    return true;
  }

  std::string rawUntilClose(const char* tagName) {
    std::string closer = std::string("</") + tagName;
    size_t end = i_;
    while (true) {
      end = t_.find('<', end);
      if (end == std::string_view::npos) break;
      std::string_view rest = t_.substr(end, closer.size());
      if (rest.size() == closer.size() &&
          std::equal(rest.begin(), rest.end(), closer.begin(),
                     [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
        break;
      ++end;
    }
    if (end == std::string_view::npos) {
      warn("<%s> not closed", tagName);
      std::string out(t_.substr(i_));
      i_ = t_.size();
      return out;
    }
    std::string out(t_.substr(i_, end - i_));
    size_t close = t_.find('>', end);
    i_ = close == std::string_view::npos ? t_.size() : close + 1;
    return out;
  }

  void openTag(const Tag& tag) {
    if (document_) {
      if (tag.name == "rml" || tag.name == "head") return;
      if (tag.name == "body") {
        for (const auto& [n, v] : tag.attributes) document_->SetAttribute(n, v);
        return;
      }
      if (tag.name == "title") {
        if (!tag.selfClosing) title_ = decodeEntities(rawUntilClose("title"));
        return;
      }
      if (tag.name == "style") {
        if (!tag.selfClosing) sheets_.emplace_back(rawUntilClose("style"), source_ + " <style>");
        return;
      }
      if (tag.name == "link") {
        loadLink(tag);
        return;
      }
    }
    std::unique_ptr<Element> element = Factory::InstanceElement(tag.name);
    for (const auto& [n, v] : tag.attributes) element->SetAttribute(n, v);
    if (tag.name == "textarea") {
      // A textarea's content is its initial value, taken as text.
      if (!tag.selfClosing) element->SetAttribute("value", decodeEntities(rawUntilClose("textarea")));
      current().AppendChild(std::move(element));
      return;
    }
    Element* raw = current().AppendChild(std::move(element));
    if (!tag.selfClosing && !isVoidTag(tag.name)) stack_.push_back(raw);
  }

  void closeTag(const std::string& name) {
    if (document_ && (name == "rml" || name == "head" || name == "body")) {
      if (name == "body") {
        while (stack_.size() > base_) {
          warn("<%s> closed by </body>", stack_.back()->GetTagName().c_str());
          stack_.pop_back();
        }
      }
      return;
    }
    if (isVoidTag(name)) return;
    for (size_t k = stack_.size(); k-- > base_;) {
      if (stack_[k]->GetTagName() == name) {
        while (stack_.size() > k + 1) {
          warn("<%s> closed by </%s>", stack_.back()->GetTagName().c_str(), name.c_str());
          stack_.pop_back();
        }
        stack_.pop_back();
        return;
      }
    }
    warn("stray </%s> ignored", name.c_str());
  }

  void addText(std::string_view raw) {
    if (raw.empty()) return;
    std::string text = decodeEntities(raw);
    // Text outside the body (between head tags) has no place to go.
    if (document_ && stack_.size() == base_ && std::all_of(text.begin(), text.end(), isSpace) ) {
      if (document_->GetNumChildren() == 0) return;
    }
    Element& parent = current();
    if (Element* last = parent.GetLastChild(); last && last->isText()) {
      auto* node = static_cast<ElementText*>(last);
      node->SetText(node->GetText() + text);
      return;
    }
    auto node = Factory::InstanceElement("#text");
    static_cast<ElementText*>(node.get())->SetText(std::move(text));
    parent.AppendChild(std::move(node));
  }

  void loadLink(const Tag& tag) {
    std::string type, href;
    for (const auto& [n, v] : tag.attributes) {
      if (n == "type") type = v;
      if (n == "href") href = v;
    }
    if (type != "text/rcss" || href.empty()) return;
    std::string path = GetSystemInterface()->JoinPath(source_, href);
    std::string text;
    if (!GetFileInterface()->LoadFile(path, text)) {
      warn("style sheet '%s' not found", path.c_str());
      return;
    }
    sheets_.emplace_back(std::move(text), path);
  }

  std::string_view t_;
  std::string source_;
  size_t i_ = 0;
  size_t base_ = 0;
  std::vector<Element*> stack_;
  Document* document_ = nullptr;
  std::string title_;
  std::vector<std::pair<std::string, std::string>> sheets_;
};

}  // namespace

std::string decodeEntities(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    size_t semi = text.find(';', i + 1);
    if (semi == std::string_view::npos || semi - i > 12) {
      out += '&';
      continue;
    }
    std::string_view name = text.substr(i + 1, semi - i - 1);
    uint32_t cp = 0;
    if (name == "amp") cp = '&';
    else if (name == "lt") cp = '<';
    else if (name == "gt") cp = '>';
    else if (name == "quot") cp = '"';
    else if (name == "apos") cp = '\'';
    else if (name == "nbsp") cp = 0xA0;
    else if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string_view digits = name.substr(hex ? 2 : 1);
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
      if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.empty()) cp = 0;
      else if (cp == 0) cp = 0xFFFD;
    }
    if (cp == 0) {
      out += '&';
      continue;
    }
    appendUtf8(out, cp);
    i = semi;
  }
  return out;
}

void parseRmlDocument(std::string_view text, Document& document, const std::string& sourcePath) {
  Parser(text, sourcePath).parseDocument(document);
}

void parseRmlFragment(std::string_view text, Element& parent) {
  std::string source = "inner RML of <" + parent.GetTagName() + (parent.GetId().empty() ? "" : "#" + parent.GetId()) + ">";
  Parser(text, source).parseFragment(parent);
}

}  // namespace vantrel::rml
