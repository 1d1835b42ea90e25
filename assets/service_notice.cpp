#include "assets/service_notice.h"

#include <array>

#include "assets/remote_config_files.h"
#include "assets/remote_config_service.h"
#include "core/text.h"

namespace vantrel::assets {

namespace {

struct LanguageTexts {
  std::string_view code;
  std::string_view updateTitle;
  std::string_view maintenanceTitle;
  std::string_view announcementTitle;
  std::string_view updateButton;
  std::string_view okButton;
  std::string_view maintenanceText;
};

constexpr std::array<LanguageTexts, 14> kLanguages{{
    {"en", "Update required", "Maintenance", "Announcement", "Update", "OK",
     "The game is under maintenance. Please try again later."},
    {"tr", "Güncelleme gerekli", "Bakım", "Duyuru", "Güncelle", "Tamam",
     "Oyun bakımda. Lütfen daha sonra tekrar deneyin."},
    {"de", "Update erforderlich", "Wartungsarbeiten", "Ankündigung", "Aktualisieren", "OK",
     "Das Spiel wird gewartet. Bitte versuche es später erneut."},
    {"fr", "Mise à jour requise", "Maintenance", "Annonce", "Mettre à jour", "OK",
     "Le jeu est en maintenance. Veuillez réessayer plus tard."},
    {"es", "Actualización necesaria", "Mantenimiento", "Anuncio", "Actualizar", "Aceptar",
     "El juego está en mantenimiento. Inténtalo de nuevo más tarde."},
    {"pt", "Atualização necessária", "Manutenção", "Aviso", "Atualizar", "OK",
     "O jogo está em manutenção. Tente novamente mais tarde."},
    {"it", "Aggiornamento necessario", "Manutenzione", "Annuncio", "Aggiorna", "OK",
     "Il gioco è in manutenzione. Riprova più tardi."},
    {"pl", "Wymagana aktualizacja", "Przerwa techniczna", "Ogłoszenie", "Aktualizuj", "OK",
     "Gra jest w trakcie prac technicznych. Spróbuj ponownie później."},
    {"ro", "Actualizare necesară", "Mentenanță", "Anunț", "Actualizează", "OK",
     "Jocul este în mentenanță. Încearcă din nou mai târziu."},
    {"ru", "Требуется обновление", "Технические работы", "Объявление", "Обновить", "OK",
     "Игра на техническом обслуживании. Попробуйте позже."},
    {"el", "Απαιτείται ενημέρωση", "Συντήρηση", "Ανακοίνωση", "Ενημέρωση", "OK",
     "Το παιχνίδι είναι σε συντήρηση. Δοκιμάστε ξανά αργότερα."},
    {"vi", "Cần cập nhật", "Bảo trì", "Thông báo", "Cập nhật", "OK",
     "Trò chơi đang được bảo trì. Vui lòng thử lại sau."},
    {"zh", "需要更新", "维护中", "公告", "更新", "确定", "游戏正在维护中，请稍后再试。"},
    {"ar", "يلزم التحديث", "صيانة", "إعلان", "تحديث", "حسنًا", "اللعبة قيد الصيانة. يرجى المحاولة لاحقًا."},
}};

const LanguageTexts& textsOf(std::string_view language) {
  return kLanguages[static_cast<size_t>(languageIndex(language))];
}

bool inWindow(int64_t start, int64_t end, int64_t now) {
  return (start == 0 || start <= now) && (end == 0 || end > now);
}

}  // namespace

int languageIndex(std::string_view language) {
  for (size_t i = 0; i < kLanguages.size(); ++i)
    if (kLanguages[i].code == language) return static_cast<int>(i);
  return 0;
}

std::string_view builtinNoticeTitle(ServiceNoticeKind kind, std::string_view language) {
  const LanguageTexts& texts = textsOf(language);
  switch (kind) {
    case ServiceNoticeKind::UpdateRequired:
      return texts.updateTitle;
    case ServiceNoticeKind::Maintenance:
      return texts.maintenanceTitle;
    case ServiceNoticeKind::Announcement:
      return texts.announcementTitle;
    default:
      return {};
  }
}

std::string_view builtinMaintenanceText(std::string_view language) {
  return textsOf(language).maintenanceText;
}

std::string noticeButtonText(int kind, std::string_view language) {
  if (kind == 0) return {};
  const LanguageTexts& texts = textsOf(language);
  return std::string(kind == 1 ? texts.updateButton : texts.okButton);
}

std::string localizedText(const remoteconfig::TextMap& texts, const std::string& language) {
  if (auto it = texts.find(language); it != texts.end()) return it->second;
  if (auto it = texts.find("en"); it != texts.end()) return it->second;
  if (!texts.empty()) return texts.begin()->second;  // the smallest key
  return {};
}

ServiceNotice RemoteConfigService::noticeFor(const std::string& language) const {
  // 1. The document and the device as they are now.
  std::shared_ptr<const remoteconfig::Config> document;
  DeviceProfile profile;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    document = current_;
    profile = *profile_;
  }
  ServiceNotice notice;
  // 2. Update required: only the android build can be sent to its store.
  if (asciiLower(profile.platform) == "android") {
    const bool belowCode = document->minAppVersionCode > 0 && profile.appVersionCode > 0 &&
                           profile.appVersionCode < document->minAppVersionCode;
    const bool belowVersion = !document->minAppVersion.empty() && !profile.appVersion.empty() &&
                              compareVersions(profile.appVersion, document->minAppVersion) == -1;
    if (belowCode || belowVersion) {
      notice.kind = ServiceNoticeKind::UpdateRequired;
      notice.text = localizedText(document->updateText, language);
      notice.url = document->updateUrl;
    }
  }
  const int64_t now = nowSeconds();
  // 3. Maintenance.
  if (notice.kind == ServiceNoticeKind::None) {
    const remoteconfig::MaintenanceInfo& maintenance = document->maintenance;
    if (maintenance.active && inWindow(maintenance.start, maintenance.end, now)) {
      notice.kind = ServiceNoticeKind::Maintenance;
      notice.text = localizedText(maintenance.text, language);
      if (notice.text.empty()) notice.text = std::string(builtinMaintenanceText(language));
    }
  }
  // 4. The first announcement in its window that the player has not closed.
  if (notice.kind == ServiceNoticeKind::None) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    for (const remoteconfig::ConfigAnnouncement& announcement : document->announcements) {
      if (!inWindow(announcement.start, announcement.end, now)) continue;
      if (announcement.dismissible && dismissed_.count(announcement.id)) continue;
      notice.kind = ServiceNoticeKind::Announcement;
      notice.id = announcement.id;
      notice.severity = announcement.severity;
      notice.dismissible = announcement.dismissible;
      notice.text = localizedText(announcement.text, language);
      break;
    }
  }
  // 5-6. Title and button of the kind.
  if (notice.kind != ServiceNoticeKind::None) {
    notice.title = std::string(builtinNoticeTitle(notice.kind, language));
    notice.button = noticeButtonText(static_cast<int>(notice.kind), language);
  }
  return notice;
}

void RemoteConfigService::dismissAnnouncement(const std::string& id) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    dismissed_.insert(id);
    text = dismissedFileText(dismissed_);
  }
  if (!options_.cacheFolder.empty()) writeCacheFile(kConfigDismissedFile, text);
}

}  // namespace vantrel::assets
