// The character roster, classes, starter builds and channels: their readers,
// the roster load that ends every sign-in, character create/delete/restore and
// the shard-list fetch that also works before a sign-in.
#include <charconv>
#include <system_error>

#include "app/session/login_flow.h"
#include "core/log.h"
#include "core/net/gateway.h"
#include "core/text.h"

namespace vantrel_app {

namespace {

using vantrel::net::GatewayClient;
using vantrel::net::GatewayError;
using vantrel::net::Json;

constexpr const char* kTag = "VantrelLogin";

// A member of an object; nothing for any other value.
const Json* member(const Json& object, std::string_view key) {
  return object.type == Json::Type::Object ? object.find(key) : nullptr;
}

const Json* numberMember(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  return v && v->isNumber() ? v : nullptr;
}

std::string stringMember(const Json& object, std::string_view key) {
  return vantrel::net::jsonString(member(object, key));
}

std::vector<std::string> stringItems(const Json& object, std::string_view key) {
  std::vector<std::string> out;
  const Json* list = member(object, key);
  if (!list || list->type != Json::Type::Array) return out;
  for (const Json& item : list->arrayValue)
    if (item.type == Json::Type::String) out.push_back(item.stringValue);
  return out;
}

std::vector<LoginFlow::EquipEntry> equipEntries(const Json* list) {
  std::vector<LoginFlow::EquipEntry> out;
  if (!list || list->type != Json::Type::Array) return out;
  for (const Json& pair : list->arrayValue) {
    if (pair.type != Json::Type::Array || pair.arrayValue.size() < 2 || !pair.arrayValue[0].isNumber())
      continue;
    const Json& item = pair.arrayValue[1];
    std::string code;
    if (item.type == Json::Type::String)
      code = item.stringValue;
    else if (item.type == Json::Type::Object)
      code = stringMember(item, "c");
    if (!code.empty()) out.push_back({jsonInt32(pair.arrayValue[0]), std::move(code)});
  }
  return out;
}

// The code an issue of "entryCompatibility" names: the issue itself when it
// is a string, its "code" when it is an object.
std::string issueCode(const Json& issue) {
  return issue.type == Json::Type::String ? issue.stringValue : stringMember(issue, "code");
}

void readCompatibility(const Json& compatibility, LoginFlow::Character& c) {
  if (compatibility.type != Json::Type::Object) return;
  c.gameVersion = stringMember(compatibility, "gameVersion");
  const Json* compatible = compatibility.find("compatible");
  const Json* issues = compatibility.find("issues");
  if (!compatible || compatible->type != Json::Type::Bool || compatible->boolValue) return;
  if (!issues || issues->type != Json::Type::Array) return;
  c.compatible = false;
  c.compatibilityCode = "CHARACTER_GAME_VERSION_INCOMPATIBLE";
  auto take = [&](const Json& issue) {
    c.compatibilityCode = issueCode(issue);
    c.actualLevel = numberAsInt(issue, "actualLevel");
    c.maximumLevel = numberAsInt(issue, "maximumLevel");
  };
  for (const Json& issue : issues->arrayValue)
    if (issueCode(issue) == "CHARACTER_GAME_VERSION_LOCKED") return take(issue);
  for (const Json& issue : issues->arrayValue)
    if (issue.type == Json::Type::Object && !stringMember(issue, "code").empty()) return take(issue);
}

LoginFlow::ClassOption readClass(const Json& entry) {
  LoginFlow::ClassOption option;
  option.id = stringMember(entry, "id");
  if (const Json* race = numberMember(entry, "race")) option.race = jsonInt32(*race);
  if (const Json* mastery = numberMember(entry, "masteryId")) option.masteryId = jsonInt32(*mastery);
  option.nameKey = stringMember(entry, "nameKey");
  option.weapons = stringItems(entry, "weapons");
  option.protectors = stringItems(entry, "protectors");
  return option;
}

LoginFlow::StarterBuild readStarter(const Json& entry) {
  LoginFlow::StarterBuild build;
  build.id = stringMember(entry, "id");
  build.label = stringMember(entry, "label");
  build.weapon = stringMember(entry, "weapon");
  build.protector = stringMember(entry, "protector");
  if (const Json* race = numberMember(entry, "race")) build.race = jsonInt32(*race);
  if (const Json* mastery = numberMember(entry, "masteryId")) build.masteryId = jsonInt32(*mastery);
  return build;
}

std::vector<LoginFlow::Character> readCharacters(const Json& list) {
  std::vector<LoginFlow::Character> out;
  if (list.type != Json::Type::Array) return out;
  out.reserve(list.arrayValue.size());
  for (const Json& entry : list.arrayValue) out.push_back(parseCharacter(entry));
  return out;
}

}  // namespace

// ---- readers ----

int32_t numberAsInt(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  if (!v) return -1;
  if (v->isNumber()) return jsonInt32(*v);
  if (v->type != Json::Type::String || v->stringValue.empty()) return -1;
  const std::string& text = v->stringValue;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Beyond the double range: the sign decides the limit.
    return text[0] == '-' ? INT32_MIN : INT32_MAX;
  }
  if (ec != std::errc() || end != text.data() + text.size()) return -1;
  return vantrel::saturatingCast<int32_t>(value);
}

LoginFlow::Character parseCharacter(const Json& object) {
  LoginFlow::Character c;
  if (const Json* id = numberMember(object, "characterId")) c.characterId = id->asInt64();
  c.name = stringMember(object, "name");
  if (c.name.empty()) c.name = stringMember(object, "charName");
  if (const Json* level = numberMember(object, "level")) c.level = jsonInt32(*level);
  if (const Json* ref = numberMember(object, "refCharId")) c.refCharId = ref->asInt64();
  c.deletePending = member(object, "deleteAt") || member(object, "deleteReservedAt");
  const Json* deleteAt = member(object, "deleteAt");
  if (deleteAt && deleteAt->type == Json::Type::String) c.deleteAtMs = parseIsoTimeMs(deleteAt->stringValue);
  if (const Json* scale = numberMember(object, "charScale")) c.charScale = jsonInt32(*scale);
  if (const Json* region = numberMember(object, "regionId")) c.regionId = region->asInt64();
  c.equip = equipEntries(member(object, "equip"));
  c.avatar = equipEntries(member(object, "avatar"));
  if (const Json* compatibility = member(object, "entryCompatibility")) readCompatibility(*compatibility, c);
  return c;
}

std::vector<LoginFlow::Channel> parseChannels(const Json& array) {
  std::vector<LoginFlow::Channel> out;
  if (array.type != Json::Type::Array) return out;
  out.reserve(array.arrayValue.size());
  for (const Json& entry : array.arrayValue) {
    LoginFlow::Channel channel;
    if (const Json* id = numberMember(entry, "channelId")) channel.channelId = jsonInt32(*id);
    channel.load = stringMember(entry, "load");
    channel.status = stringMember(entry, "status");
    out.push_back(std::move(channel));
  }
  return out;
}

// ---- roster load ----

void LoginFlow::loadRoster() {
  std::string code;
  if (!ensureAdmission(code)) {
    if (stopping_.load()) return;
    GatewayError error;
    error.code = code;
    error.body = lastDetails_;
    reportFailure(error);
    return;
  }
  std::shared_ptr<GatewayClient> client = currentClient();
  if (!client) return;
  auto lobby = client->loadLobby();
  if (stopping_.load()) return;
  if (!lobby.ok) {
    reportFailure(lobby.error);
    return;
  }

  std::vector<Channel> channels = parseChannels(lobby.value.shards);
  std::vector<Character> characters = readCharacters(lobby.value.characters);
  std::vector<ClassOption> classes;
  if (lobby.value.classes.type == Json::Type::Array) {
    for (const Json& entry : lobby.value.classes.arrayValue) {
      ClassOption option = readClass(entry);
      if (!option.id.empty() && !option.weapons.empty() && !option.protectors.empty())
        classes.push_back(std::move(option));
    }
  }
  std::vector<StarterBuild> starters;
  const Json* builds = member(lobby.value.betaStarter, "builds");
  if (builds && builds->type == Json::Type::Array) {
    for (const Json& entry : builds->arrayValue) {
      StarterBuild build = readStarter(entry);
      if (!build.id.empty()) starters.push_back(std::move(build));
    }
  }

  size_t characterCount = 0;
  size_t classCount = 0;
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    // An empty shard list keeps the channels shown before.
    if (!channels.empty()) current_.channels = std::move(channels);
    current_.characters = std::move(characters);
    current_.classes = std::move(classes);
    current_.starterBuilds = std::move(starters);
    current_.state = Ready;
    current_.errorCode.clear();
    current_.mutationError.clear();
    ++current_.version;
    characterCount = current_.characters.size();
    classCount = current_.classes.size();
  }
  logPrint(kLogInfo, kTag, "roster: %zu characters, %zu classes", characterCount, classCount);
}

void LoginFlow::refreshRoster() {
  if (!currentClient()) return;
  runJob([this] { loadRoster(); });
}

// ---- character changes ----

void LoginFlow::startMutation(std::function<vantrel::net::GatewayResult<Json>(GatewayClient&)> call) {
  if (!currentClient()) return;
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    current_.mutationError.clear();
    current_.state = Busy;
    ++current_.version;
  }
  // No admission and no token refresh: the mutation goes out as it is.
  runJob([this, call = std::move(call)] {
    std::shared_ptr<GatewayClient> client = currentClient();
    vantrel::net::GatewayResult<Json> result;
    if (client) result = call(*client);
    std::vector<Character> characters = result.ok ? readCharacters(result.value) : std::vector<Character>{};
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    if (result.ok)
      current_.characters = std::move(characters);
    else
      current_.mutationError = result.error.code.empty() ? "CHARACTER_MUTATION_FAILED" : result.error.code;
    current_.state = Ready;
    ++current_.version;
  });
}

void LoginFlow::createCharacter(Json fields) {
  startMutation(
      [fields = std::move(fields)](GatewayClient& client) { return client.createCharacter(fields); });
}

void LoginFlow::deleteCharacter(int64_t characterId) {
  startMutation([characterId](GatewayClient& client) { return client.deleteCharacter(characterId); });
}

void LoginFlow::restoreCharacter(int64_t characterId) {
  startMutation([characterId](GatewayClient& client) { return client.restoreCharacter(characterId); });
}

// ---- shard list ----

void LoginFlow::refreshShards() {
  std::shared_ptr<GatewayClient> client = currentClient();
  if (!client) return;
  const bool isPublic = client->accessToken().empty();
  if (shardsRunning_.load()) return;
  if (shardsThread_.joinable()) shardsThread_.join();
  shardsRunning_.store(true);
  try {
    shardsThread_ = std::thread([this, client, isPublic] { shardsJob(client, isPublic); });
  } catch (const std::system_error&) {
    shardsRunning_.store(false);
  }
}

void LoginFlow::shardsJob(std::shared_ptr<GatewayClient> client, bool isPublic) {
  bool go = true;
  if (!isPublic) go = !admittedToken().empty() && !stopping_.load();
  if (go && !stopping_.load()) {
    auto result = isPublic ? client->publicShards() : client->shards();
    if (isPublic) {
      std::lock_guard<std::mutex> lock(snapshotMutex_);
      current_.publicShardsFailed = !result.ok;
      ++current_.version;
    }
    if (result.ok && !stopping_.load()) {
      std::vector<Channel> channels = parseChannels(result.value);
      std::lock_guard<std::mutex> lock(snapshotMutex_);
      current_.channels = std::move(channels);
      ++current_.version;
    }
  }
  shardsRunning_.store(false);
}

}  // namespace vantrel_app
