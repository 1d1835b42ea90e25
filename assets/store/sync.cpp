// Opening the store on the release it adopted last (verified again, without
// the network) and syncing it with the signed release on the asset host.
#include <system_error>

#include "assets/digest.h"
#include "assets/store/asset_store_impl.h"

namespace vantrel::assets {

namespace {

int64_t wholeMs(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace

Outcome AssetStore::Impl::open() {
  if (!config.transportFactory || baseUrl().empty()) return Outcome::Io;
  const auto t0 = std::chrono::steady_clock::now();
  if (!state.load()) return Outcome::Io;
  const auto t1 = std::chrono::steady_clock::now();
  const Outcome cached = loadCachedRelease();
  const auto t2 = std::chrono::steady_clock::now();
  log("store open: state " + std::to_string(wholeMs(t0, t1)) + " ms, cached release " +
      std::to_string(wholeMs(t1, t2)) + " ms");
  if (cached != Outcome::Ok && cached != Outcome::Offline)
    log(std::string("cached release rejected: ") + outcomeName(cached));

  bool selfStopped = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (running && !stopping.load()) return Outcome::Ok;
    selfStopped = running;
  }
  // Workers that ended because the store stopped itself are joined first.
  if (selfStopped) stop();

  std::lock_guard<std::mutex> lock(mutex);
  if (running) return Outcome::Ok;
  stopping.store(false);
  const int32_t count = std::max(1, config.workers);
  for (int32_t i = 0; i < count; ++i) {
    try {
      workerThreads.emplace_back([this] { workerLoop(); });
    } catch (const std::system_error&) {
      break;  // as many workers as the system gives
    }
  }
  if (workerThreads.empty()) return Outcome::Io;
  running = true;
  return Outcome::Ok;
}

Outcome AssetStore::Impl::loadCachedRelease() {
  std::string latest;
  std::string sig;
  std::string text;
  if (!readReleaseRecord(config.rootDir, latest, sig, text)) return Outcome::Offline;
  ReleasePointer pointer;
  const Outcome outcome = parseReleasePointer(latest, sig, config.trustedKeys, pointer);
  if (outcome != Outcome::Ok) return outcome;
  if (sha256Hex(text) != pointer.manifestSha256) return Outcome::BadManifest;
  {
    // Opened again on the release it holds: the manifest stays the same object,
    // so the jobs queued before a stop remain current.
    std::lock_guard<std::mutex> lock(mutex);
    if (manifest && manifestSha256 == pointer.manifestSha256) return Outcome::Ok;
  }
  auto loaded = std::make_shared<Manifest>();
  if (parseManifest(text, *loaded) != Outcome::Ok || loaded->version != pointer.version)
    return Outcome::BadManifest;
  std::lock_guard<std::mutex> lock(mutex);
  manifest = std::move(loaded);
  manifestSha256 = pointer.manifestSha256;
  return Outcome::Ok;
}

AssetStore::SyncResult AssetStore::Impl::sync() {
  SyncResult result;
  const std::shared_ptr<const Manifest> atStart = currentManifest();
  result.version = atStart ? atStart->version : 0;
  const auto failedRequest = [&](Outcome outcome) {
    result.outcome = outcome == Outcome::Network ? Outcome::Offline : outcome;
    result.fromCache = atStart != nullptr;
    return result;
  };
  std::shared_ptr<net::HttpTransport> transport;
  if (config.transportFactory) transport = config.transportFactory();

  std::string latest;
  std::string sig;
  ReleasePointer pointer;
  Outcome pointerOutcome = Outcome::Ok;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The signature comes on a thread of its own, with its own transport, while
    // the pointer is fetched here.
    struct Fetched {
      std::string text;
      bool ok = false;
      Outcome outcome = Outcome::Ok;
    } signature;
    const auto fetchSignature = [&] {
      std::shared_ptr<net::HttpTransport> own;
      if (config.transportFactory) own = config.transportFactory();
      signature.ok = getDocument(own.get(), "latest.json.sig", signature.text, signature.outcome);
    };
    std::thread thread;
    try {
      thread = std::thread(fetchSignature);
    } catch (const std::system_error&) {
      // No thread to be had: the signature comes after the pointer instead.
    }
    Outcome latestOutcome = Outcome::Ok;
    latest.clear();
    const bool latestOk = getDocument(transport.get(), "latest.json", latest, latestOutcome);
    if (thread.joinable())
      thread.join();
    else
      fetchSignature();
    if (!latestOk) return failedRequest(latestOutcome);
    if (!signature.ok) return failedRequest(signature.outcome);
    sig = std::move(signature.text);
    pointerOutcome = parseReleasePointer(latest, sig, config.trustedKeys, pointer);
    if (pointerOutcome != Outcome::BadSignature || attempt == 1) break;
    if (!sleepFor(400)) {
      result.outcome = Outcome::BadSignature;
      return result;
    }
    sig.clear();
  }
  if (pointerOutcome != Outcome::Ok) {
    result.outcome = pointerOutcome;
    return result;
  }
  bool alreadyCurrent = false;
  const Outcome accepted = acceptReleasePointer(pointer, config.channel, config.appVersionCode,
                                                state.highest(), std::string_view(), alreadyCurrent);
  if (accepted != Outcome::Ok) {
    result.outcome = accepted;
    return result;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (atStart && manifest && manifestSha256 == pointer.manifestSha256) {
      result.outcome = Outcome::Ok;
      return result;
    }
  }

  std::string text;
  Outcome manifestOutcome = Outcome::Ok;
  if (!getDocument(transport.get(), "manifests/" + pointer.manifestSha256 + ".json", text, manifestOutcome))
    return failedRequest(manifestOutcome);
  auto adopted = std::make_shared<Manifest>();
  if (acceptManifest(pointer, text, *adopted) != Outcome::Ok) {
    result.outcome = Outcome::BadManifest;
    return result;
  }
  // Recorded before it is adopted: an interrupted sync leaves the old or the new
  // release in "release.json", never a mix.
  if (!writeReleaseRecord(config.rootDir, latest, sig, text)) {
    result.outcome = Outcome::Io;
    return result;
  }
  state.raiseHighest(pointer.version);
  adoptManifest(std::move(adopted), pointer.manifestSha256);
  pruneAfterSync();
  state.save(true, nowSeconds(), 2);
  result.outcome = Outcome::Ok;
  result.updated = true;
  result.version = pointer.version;
  return result;
}

}  // namespace vantrel::assets
