#include "app/world/world_flow_rules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>

#include "app/actors/remote_entities.h"
#include "core/file_write.h"
#include "core/json.h"
#include "core/text.h"
#include "game/items/inventory_model.h"

namespace vantrel_app {

namespace {

using vantrel::net::Json;

constexpr size_t kVeskPrefBytes = 512;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A value as the server's number members are read: a JSON number, or a text
// whose start reads as a decimal number (as strtod would, without the locale).
std::optional<double> numberValue(const Json* value) {
  if (value == nullptr) return std::nullopt;
  if (value->isNumber()) return value->asDouble();
  if (value->type != Json::Type::String) return std::nullopt;
  std::string_view text = value->stringValue;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  text.remove_prefix(i);
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text[0] == '-') return std::nullopt;
  }
  double out = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (end == text.data()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return std::nullopt;
  return out;
}

void readFinite(const Json& object, const char* key, double& target) {
  if (std::optional<double> v = numberValue(object.find(key)); v && std::isfinite(*v)) target = *v;
}

// The own pet for a pet item: listed, owned by `ownId`, with a code of the
// form "COS_P_..._nnn".
bool isOwnPetCode(std::string_view code) {
  if (!startsWith(code, "COS_P_") || code.size() < 11) return false;
  const size_t n = code.size();
  if (code[n - 4] != '_') return false;
  for (size_t i = n - 3; i < n; ++i)
    if (code[i] < '0' || code[i] > '9') return false;
  return true;
}

bool typeIdsAre(const std::array<uint8_t, 4>& ids, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return ids[0] == a && ids[1] == b && ids[2] == c && ids[3] == d;
}

}  // namespace

void regionToScene(int regionId, int centreX, int centreZ, double x, double z, double& outX, double& outZ) {
  if ((regionId & 0x8000) != 0) {
    outX = x;
    outZ = z;
    return;
  }
  outX = ((regionId & 0xFF) - centreX) * kRegionSide + x;
  outZ = (((regionId >> 8) & 0xFF) - centreZ) * kRegionSide + z;
}

bool isSafeVeskName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string readVeskPref(const std::filesystem::path& prefsDir, std::string_view name) {
  if (!isSafeVeskName(name)) return {};
  const std::filesystem::path path = prefsDir / ("vesk_" + std::string(name) + ".txt");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  std::string out(kVeskPrefBytes, '\0');
  const size_t got = std::fread(out.data(), 1, out.size(), file);
  std::fclose(file);
  out.resize(got);
  return out;
}

bool writeVeskPref(const std::filesystem::path& prefsDir, std::string_view name, std::string_view value) {
  if (!isSafeVeskName(name)) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(prefsDir, ec)) return false;
  return vantrel::writeFileAtomic(prefsDir / ("vesk_" + std::string(name) + ".txt"), value);
}

bool addUseItemTarget(std::string& json, const UseItemTargetWorld& world) {
  if (json.empty() || json.back() != '}') return false;
  if (json.find("\"targetEntityId\"") != std::string::npos ||
      json.find("\"targetSlot\"") != std::string::npos)
    return false;
  if (json.find("\"slot\":") == std::string::npos || world.inventory == nullptr) return false;
  // Only a whole object with an integer top-level slot is edited: a "slot"
  // inside a string or a nested object must not decide what is spliced.
  const std::optional<Json> doc = Json::parse(json);
  if (!doc || doc->type != Json::Type::Object) return false;
  const Json* slotValue = doc->find("slot");
  if (slotValue == nullptr || slotValue->type != Json::Type::Int || doc->contains("targetEntityId") ||
      doc->contains("targetSlot"))
    return false;
  const int64_t slot = slotValue->intValue;
  if (slot < INT32_MIN || slot > INT32_MAX) return false;
  const vantrel::game::ItemStack* item = world.inventory->atSlot(static_cast<int>(slot));
  if (item == nullptr) return false;

  int64_t target = 0;
  if (world.currentTarget != 0 && startsWith(item->codeName, "ITEM_ETC_HALLOWEEN_BOMB_")) {
    target = world.currentTarget;
  } else {
    const std::optional<vantrel::game::ItemInfo> info = vantrel::game::itemInfoFor(*world.inventory, *item);
    if (!info) return false;
    if (world.currentTarget != 0 && world.entities != nullptr) {
      const RemoteEntities::Info* companion = world.entities->find(world.currentTarget);
      if (companion != nullptr && companion->kind != "player" && companion->kind != "mob" &&
          companion->kind != "npc" && companion->ownerId == world.ownId) {
        const bool potion =
            typeIdsAre(info->typeIds, 3, 3, 1, 4) || startsWith(info->codeName, "ITEM_ETC_COS_HP_POTION_");
        if (potion)
          target = companion->kind == "transport" && startsWith(companion->codeName, "COS_C_")
                       ? world.ownId
                       : world.currentTarget;
      }
    }
    if (target == 0) {
      if (!world.petSelected || world.entities == nullptr || !typeIdsAre(info->typeIds, 3, 3, 1, 9))
        return false;
      world.entities->forEach([&](const RemoteEntities::Info& entity) {
        if (target == 0 && entity.ownerId == world.ownId && isOwnPetCode(entity.codeName)) target = entity.id;
      });
      if (target == 0) return false;
    }
  }
  json.insert(json.size() - 1, ",\"targetEntityId\":" + std::to_string(target));
  return true;
}

bool applyOwnVitals(uint16_t code, std::string_view json, bool hpHeld, OwnVitals& vitals) {
  if (code != 0x8031 && code != 0x803A && code != 0x803C) return false;
  const std::optional<Json> doc = Json::parse(json);
  if (!doc) return false;
  const Json* from = &*doc;
  if (code == 0x803C) {
    from = doc->find("character");
    if (from == nullptr || from->type != Json::Type::Object) return false;
  } else if (doc->type != Json::Type::Object) {
    return false;
  }
  if (code == 0x8031) {
    readFinite(*from, "hp", vitals.hp);
    readFinite(*from, "mp", vitals.mp);
    return true;
  }
  readFinite(*from, "level", vitals.level);
  readFinite(*from, "exp", vitals.exp);
  if (code == 0x803C || !hpHeld) readFinite(*from, "hp", vitals.hp);
  readFinite(*from, "mp", vitals.mp);
  if (code == 0x803A) {
    double maxHp = 0.0, maxMp = 0.0;
    readFinite(*from, "maxHp", maxHp);
    readFinite(*from, "maxMp", maxMp);
    if (maxHp > 0.0) vitals.maxHp = maxHp;
    if (maxMp > 0.0) vitals.maxMp = maxMp;
  }
  return true;
}

bool readClimate(std::string_view json, int& type, double& amount) {
  const std::optional<Json> doc = Json::parse(json);
  if (!doc || doc->type != Json::Type::Object) return false;
  const Json* weather = doc->find("weatherType");
  if (weather == nullptr || !weather->isNumber()) return false;
  type = vantrel::saturatingCast<int>(weather->asDouble());
  const Json* level = doc->find("amount");
  amount = level != nullptr && level->isNumber() ? level->asDouble() : 0.0;
  return true;
}

bool readAcademyFlag(std::string_view json, bool& inAcademy) {
  const std::optional<Json> doc = Json::parse(json);
  if (!doc) return false;
  const Json* academy = doc->type == Json::Type::Object ? doc->find("academy") : nullptr;
  inAcademy = academy != nullptr && academy->type == Json::Type::Object;
  return true;
}

const char* betaWarningText(std::string_view language) {
  struct Entry {
    const char* code;
    const char* text;
  };
  static constexpr Entry kTexts[] = {
      {"tr",
       "DİKKAT: Oyun şu anda BETA aşamasındadır. Beta sona erdiğinde karakterler, eşyalar, altın ve Vesk "
       "dahil "
       "TÜM bilgiler silinecektir."},
      {"en",
       "WARNING: The game is currently in BETA. When the beta ends, ALL data will be deleted, including "
       "characters, items, gold and Vesk."},
      {"ar",
       "تنبيه: اللعبة حاليًا في مرحلة البيتا. عند انتهاء البيتا سيتم حذف جميع البيانات، بما في ذلك الشخصيات "
       "والعناصر والذهب و Vesk."},
      {"es",
       "ATENCIÓN: el juego está actualmente en BETA. Cuando termine la beta, se borrarán TODOS los datos, "
       "incluidos personajes, objetos, oro y Vesk."},
      {"de",
       "ACHTUNG: Das Spiel befindet sich derzeit in der BETA. Wenn die Beta endet, werden ALLE Daten "
       "gelöscht, "
       "einschließlich Charaktere, Gegenstände, Gold und Vesk."},
      {"fr",
       "ATTENTION : le jeu est actuellement en BÊTA. À la fin de la bêta, TOUTES les données seront "
       "supprimées, "
       "y compris les personnages, les objets, l'or et la Vesk."},
      {"pt",
       "ATENÇÃO: o jogo está atualmente em BETA. Quando a beta terminar, TODOS os dados serão apagados, "
       "incluindo personagens, itens, ouro e Vesk."},
      {"it",
       "ATTENZIONE: il gioco è attualmente in BETA. Al termine della beta, TUTTI i dati verranno cancellati, "
       "compresi personaggi, oggetti, oro e Vesk."},
      {"pl",
       "UWAGA: gra jest obecnie w fazie BETA. Po zakończeniu bety WSZYSTKIE dane zostaną usunięte, w tym "
       "postacie, przedmioty, złoto i Vesk."},
      {"ro",
       "ATENȚIE: jocul este în prezent în BETA. La sfârșitul betei, TOATE datele vor fi șterse, inclusiv "
       "personajele, obiectele, aurul și Vesk."},
      {"ru",
       "ВНИМАНИЕ: игра сейчас находится в стадии БЕТА. После окончания беты ВСЕ данные будут удалены, "
       "включая "
       "персонажей, предметы, золото и Vesk."},
      {"el",
       "ΠΡΟΣΟΧΗ: Το παιχνίδι βρίσκεται αυτή τη στιγμή σε BETA. Όταν τελειώσει η beta, ΟΛΑ τα δεδομένα θα "
       "διαγραφούν, μαζί με χαρακτήρες, αντικείμενα, χρυσό και Vesk."},
      {"vi",
       "CHÚ Ý: Trò chơi hiện đang trong giai đoạn BETA. Khi beta kết thúc, TOÀN BỘ dữ liệu sẽ bị xóa, bao "
       "gồm "
       "nhân vật, vật phẩm, vàng và Vesk."},
      {"zh",
       "注意：本游戏目前处于测试（BETA）阶段。测试结束时，所有数据都将被删除，包括角色、物品、金币和 Vesk。"},
  };
  const std::string_view code = language.substr(0, 2);
  for (const Entry& entry : kTexts)
    if (code == entry.code) return entry.text;
  return kTexts[1].text;
}

}  // namespace vantrel_app
