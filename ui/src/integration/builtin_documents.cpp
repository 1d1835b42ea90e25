// The UI documents built into the program, and the desktop documents used
// when their files are missing on disk. The HUD's and the Overlay's documents are
// compiled from ui/documents/, the boot screen and the background card from the
// files that ship in ui/uiboot/; until the windows and the screens that use the
// others are built, their built-in documents are empty placeholders that name
// their users.
#include "ui/src/integration/file_interface.h"
#include "ui_documents.h"

namespace vantrel::ui {
namespace {

constexpr std::string_view kWindowsAutopotionRml = R"doc(<rml>
<!-- Placeholder: filled by the auto-potion window (character windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsBagRcss =
    R"doc(/* Placeholder: filled by the bag and storage windows (inventory windows) and the desktop bag. */
)doc";
constexpr std::string_view kWindowsBagRml = R"doc(<rml>
<!-- Placeholder: filled by the bag window (inventory windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsBombRml = R"doc(<rml>
<!-- Placeholder: filled by the Halloween bomb splash (NPC, quest, options and event windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsBotmodernRcss =
    R"doc(/* Placeholder: filled by the bot window's themes (bot window). */
)doc";
constexpr std::string_view kWindowsBotsheetRml = R"doc(<rml>
<!-- Placeholder: filled by the bot window (bot window). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsChatRml = R"doc(<rml>
<!-- Placeholder: filled by the chat window (social windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsEventhudRml = R"doc(<rml>
<!-- Placeholder: filled by the event HUD (event and PvP windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsGsheetRcss =
    R"doc(/* Placeholder: filled by the sheet windows of the window framework. */
)doc";
constexpr std::string_view kWindowsGsheetRml = R"doc(<rml>
<!-- Placeholder: filled by the sheet windows of the window framework. -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsJobRml = R"doc(<rml>
<!-- Placeholder: filled by the job guild window (guild and fortress windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsMallRcss =
    R"doc(/* Placeholder: filled by the item mall (item mall and premium store windows). */
)doc";
constexpr std::string_view kWindowsMallRml = R"doc(<rml>
<!-- Placeholder: filled by the item mall (item mall and premium store windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsNpctalkRml = R"doc(<rml>
<!-- Placeholder: filled by the NPC talk window (NPC, quest, options and event windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsPromptRml = R"doc(<rml>
<!-- Placeholder: filled by the prompt windows of the window framework. -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsShopRml = R"doc(<rml>
<!-- Placeholder: filled by the NPC shop and stall windows (trade windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsSkillsRcss =
    R"doc(/* Placeholder: filled by the skills window (character and item dialogs). */
)doc";
constexpr std::string_view kWindowsSkillsRml = R"doc(<rml>
<!-- Placeholder: filled by the skills window (character and item dialogs). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsSkillspcRml = R"doc(<rml>
<!-- Placeholder: filled by the desktop skills window (desktop character windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsStorageRml = R"doc(<rml>
<!-- Placeholder: filled by the storage window (inventory windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsTeleportRml = R"doc(<rml>
<!-- Placeholder: filled by the teleport window (world map and travel windows). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kWindowsUpdnoteRml = R"doc(<rml>
<!-- Placeholder: filled by the update note (system dialogs). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kScreensCreateRml = R"doc(<rml>
<!-- Placeholder: filled by the character creation screen (start screens). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kScreensLangRml = R"doc(<rml>
<!-- Placeholder: filled by the language screen (start screens). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kScreensLoadingRml = R"doc(<rml>
<!-- Placeholder: filled by the loading screen (start screens). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kScreensNoticeRml = R"doc(<rml>
<!-- Placeholder: filled by the notice screen (start screens). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kScreensScreensRcss = R"doc(/* Placeholder: filled by the start screens. */
)doc";
constexpr std::string_view kScreensSelectRml = R"doc(<rml>
<!-- Placeholder: filled by the character selection screen (start screens). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kScreensStartRcss = R"doc(/* Placeholder: filled by the start screens. */
)doc";
constexpr std::string_view kScreensTitleRml = R"doc(<rml>
<!-- Placeholder: filled by the title screen (start screens). -->
<head></head>
<body></body>
</rml>
)doc";
constexpr std::string_view kScreensUpdateRml = R"doc(<rml>
<!-- Placeholder: filled by the update screen (start screens). -->
<head></head>
<body></body>
</rml>
)doc";

constexpr BuiltInDocument kBuiltIn[] = {
    {"windows/autopotion.rml", kWindowsAutopotionRml},
    {"windows/bag.rcss", kWindowsBagRcss},
    {"windows/bag.rml", kWindowsBagRml},
    {"windows/bomb.rml", kWindowsBombRml},
    {"windows/botmodern.rcss", kWindowsBotmodernRcss},
    {"windows/botsheet.rml", kWindowsBotsheetRml},
    {"windows/chat.rml", kWindowsChatRml},
    {"windows/eventhud.rml", kWindowsEventhudRml},
    {"windows/gsheet.rcss", kWindowsGsheetRcss},
    {"windows/gsheet.rml", kWindowsGsheetRml},
    {"windows/job.rml", kWindowsJobRml},
    {"windows/mall.rcss", kWindowsMallRcss},
    {"windows/mall.rml", kWindowsMallRml},
    {"windows/npctalk.rml", kWindowsNpctalkRml},
    {"windows/overlay.rml", documents::kWindowsOverlayRml},
    {"windows/prompt.rml", kWindowsPromptRml},
    {"windows/sheet.rcss", documents::kWindowsSheetRcss},
    {"windows/shop.rml", kWindowsShopRml},
    {"windows/skills.rcss", kWindowsSkillsRcss},
    {"windows/skills.rml", kWindowsSkillsRml},
    {"windows/skillspc.rml", kWindowsSkillspcRml},
    {"windows/storage.rml", kWindowsStorageRml},
    {"windows/teleport.rml", kWindowsTeleportRml},
    {"windows/touch.rcss", documents::kWindowsTouchRcss},
    {"windows/updnote.rml", kWindowsUpdnoteRml},
    {"hud/hud.rcss", documents::kHudRcss},
    {"hud/hud.rml", documents::kHudRml},
    {"screens/bgcard.rml", documents::kScreensBgcardRml},
    {"screens/boot.rml", documents::kScreensBootRml},
    {"screens/create.rml", kScreensCreateRml},
    {"screens/lang.rml", kScreensLangRml},
    {"screens/loading.rml", kScreensLoadingRml},
    {"screens/notice.rml", kScreensNoticeRml},
    {"screens/screens.rcss", kScreensScreensRcss},
    {"screens/select.rml", kScreensSelectRml},
    {"screens/start.rcss", kScreensStartRcss},
    {"screens/title.rml", kScreensTitleRml},
    {"screens/update.rml", kScreensUpdateRml},
};
static_assert(std::size(kBuiltIn) == 38);

constexpr std::string_view kGmConsoleRml = R"doc(<rml>
<head>
<title>GmConsole</title>
<link type="text/rcss" href="gmconsole.rcss"/>
</head>
<body>
<div id="pc"></div>
</body>
</rml>
)doc";

// The GM console: a dark panel with tabs, cards and a command line, and the
// desktop scroll bar.
constexpr std::string_view kGmConsoleRcss =
    R"doc(body { position: absolute; left: 0; top: 0; width: 100%; height: 100%; pointer-events: none; z-index: 20; font-family: QoxUI; font-size: 12dp; color: #e8e8e8; }
div, skin, icon, hudimg, span { box-sizing: border-box; }
div, skin, icon, hudimg { display: block; }
#pc { position: absolute; left: 0; top: 0; width: 0; height: 0; }
.a { position: absolute; }
.hidden { display: none; }
.hit { pointer-events: auto; }
.nohit { pointer-events: none; }
.t { white-space: nowrap; font-effect: shadow(1dp 1dp #000000); }
.gm-panel { position: absolute; background-color: #101418e6; border: 1dp #3a4450; border-radius: 4dp; pointer-events: auto; }
.gm-tabs { position: absolute; left: 0; top: 0; right: 0; height: 26dp; background-color: #1a2028; border-bottom: 1dp #3a4450; }
.gm-tab { position: relative; display: inline-block; height: 26dp; line-height: 26dp; padding-left: 10dp; padding-right: 10dp; color: #9aa4b0; pointer-events: auto; }
.gm-tab:hover { color: #ffffff; }
.gm-tab.on { color: #ffd978; background-color: #262e38; }
.gm-body { position: absolute; left: 0; top: 27dp; right: 0; bottom: 30dp; overflow-y: auto; padding: 6dp; }
.gm-card { position: relative; display: block; margin-bottom: 6dp; padding: 6dp; background-color: #1c232c; border: 1dp #2e3844; border-radius: 3dp; }
.gm-card .gm-head { display: block; font-weight: bold; color: #ffd978; margin-bottom: 4dp; }
.gm-btn { position: relative; display: inline-block; height: 22dp; line-height: 22dp; padding-left: 8dp; padding-right: 8dp; margin-right: 4dp; background-color: #2c3846; border: 1dp #4a5a6c; border-radius: 3dp; pointer-events: auto; }
.gm-btn:hover { background-color: #3a4a5c; }
.gm-cmd { position: absolute; left: 0; right: 0; bottom: 0; height: 28dp; background-color: #0a0d10; border-top: 1dp #3a4450; }
.gm-cmd input { position: absolute; left: 6dp; right: 6dp; top: 4dp; height: 20dp; color: #ffffff; pointer-events: auto; }
scrollbarvertical { width: 16dp; }
scrollbarvertical sliderarrowdec { width: 16dp; height: 16dp; decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_up fill); }
scrollbarvertical sliderarrowdec:hover { decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_up_focus fill); }
scrollbarvertical sliderarrowdec:active { decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_up_press fill); }
scrollbarvertical sliderarrowinc { width: 16dp; height: 16dp; decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_down fill); }
scrollbarvertical sliderarrowinc:hover { decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_down_focus fill); }
scrollbarvertical sliderarrowinc:active { decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_down_press fill); }
scrollbarvertical slidertrack { width: 16dp; decorator: image(vantrel:skin:interface/ifcommon/com_scroll_bar repeat-y left top); }
scrollbarvertical sliderbar { width: 16dp; min-height: 16dp; max-height: 16dp; decorator: image(vantrel:skin:interface/ifcommon/com_scroll_button fill); }
scrollbarvertical sliderbar:hover { decorator: image(vantrel:skin:interface/ifcommon/com_scroll_button_focus fill); }
scrollbarvertical sliderbar:active { decorator: image(vantrel:skin:interface/ifcommon/com_scroll_button_press fill); }
)doc";

// The desktop world map window: frame, title bar, the map body with its list
// and detail, the button layer and the dialog layer.
constexpr std::string_view kWorldMapPcRml = R"doc(<rml>
<head>
<title>WorldMapPc</title>
<link type="text/rcss" href="pcwin.rcss"/>
</head>
<body>
<div id="pc">
<div id="frame" class="a hit">
<div id="sheet" class="fill nohit"></div>
<div id="wmdrag" class="a hit"></div>
<div id="gtitle" class="a nohit t c"></div>
<div id="nav" class="a hit"></div>
<div id="gbody" class="a hit">
<div id="glist" class="fill hit"></div>
<div id="gdetail" class="a hit hidden"></div>
</div>
<div id="wmbtns" class="a hit"></div>
<div id="dlg" class="fill nohit"></div>
</div>
</div>
</body>
</rml>
)doc";

// The common sheet of the desktop windows: absolute layout in dp, the UI
// bitmap fonts, the classic scroll bar, and the chat and skill list classes.
constexpr std::string_view kPcWinRcss =
    R"doc(body { position: absolute; left: 0; top: 0; width: 100%; height: 100%; pointer-events: none; z-index: 10; font-family: QoxUI; font-size: 12dp; color: #e8dcb8; }
div, skin, icon, hudimg, span { box-sizing: border-box; }
div, skin, icon, hudimg { display: block; }
#pc { position: absolute; left: 0; top: 0; width: 0; height: 0; }
.a { position: absolute; }
.hidden { display: none; }
.hit { pointer-events: auto; }
.nohit { pointer-events: none; }
scrollbarvertical { width: 16dp; }
scrollbarvertical sliderarrowdec { width: 16dp; height: 16dp; decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_up fill); }
scrollbarvertical sliderarrowdec:hover { decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_up_focus fill); }
scrollbarvertical sliderarrowdec:active { decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_up_press fill); }
scrollbarvertical sliderarrowinc { width: 16dp; height: 16dp; decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_down fill); }
scrollbarvertical sliderarrowinc:hover { decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_down_focus fill); }
scrollbarvertical sliderarrowinc:active { decorator: image(vantrel:skin:interface/chattingwnd/chat_arrow_down_press fill); }
scrollbarvertical slidertrack { width: 16dp; decorator: image(vantrel:skin:interface/ifcommon/com_scroll_bar repeat-y left top); }
scrollbarvertical sliderbar { width: 16dp; min-height: 16dp; max-height: 16dp; decorator: image(vantrel:skin:interface/ifcommon/com_scroll_button fill); }
scrollbarvertical sliderbar:hover { decorator: image(vantrel:skin:interface/ifcommon/com_scroll_button_focus fill); }
scrollbarvertical sliderbar:active { decorator: image(vantrel:skin:interface/ifcommon/com_scroll_button_press fill); }
.fill { position: absolute; left: 0; top: 0; width: 100%; height: 100%; }
.t { white-space: nowrap; font-effect: shadow(1dp 1dp #000000); }
.c { text-align: center; }
.r { text-align: right; }
.i1 { font-family: QoxUIIndex1; font-size: 11dp; }
.b { font-weight: bold; }
.slot.drop { box-shadow: 0dp 0dp 0dp 1dp #ffd978; }
.dragsrc { opacity: 0.4; }
.sel { border: 1dp #ffd978; }
.chl { position: relative; display: block; width: 100%; line-height: 14dp; white-space: pre-wrap; font-effect: shadow(1dp 1dp #000000); }
.chlist { overflow: hidden; }
.chtab { line-height: 20dp; font-size: 12dp; padding-left: 12dp; text-align: left; color: #ffffff66; }
.chtab.on { color: #ffffff; }
.wsp { position: relative; display: block; height: 15dp; line-height: 15dp; padding-left: 4dp; color: #9ffffe; }
.wsp:hover { background-color: #ffffff22; }
.wsp.wnew { color: #f4d58c; }
.wguide-bob { position: absolute; left: 0; top: 0; width: 20dp; height: 15dp; animation: 0.55s sine-in-out infinite alternate wguide-bob; }
.wguide-bob tri { display: block; position: absolute; width: 12dp; height: 10dp; }
.wguide-bob .wg-sh { left: 5dp; top: 3dp; }
.wguide-bob .wg-t { left: 4dp; top: 2dp; }
@keyframes wguide-bob { from { top: -3dp; } to { top: 3dp; } }
.skrow { position: relative; display: block; width: 328dp; height: 60dp; margin-bottom: -4dp; }
.sklist { }
)doc";

constexpr std::string_view kPcWinRml = R"doc(<rml>
<head>
<title>PcWindow</title>
<link type="text/rcss" href="pcwin.rcss"/>
</head>
<body>
<div id="pc"></div>
</body>
</rml>
)doc";

constexpr BuiltInDocument kDesktopFallbacks[] = {
    {"pc/hud/gmconsole.rml", kGmConsoleRml},
    {"pc/hud/gmconsole.rcss", kGmConsoleRcss},
    {"pc/hud/worldmap_pc.rml", kWorldMapPcRml},
    {"pc/hud/pcwin.rcss", kPcWinRcss},
    {"pc/hud/pcwin.rml", kPcWinRml},
};

}  // namespace

std::span<const BuiltInDocument> builtInDocuments() {
  return kBuiltIn;
}
std::span<const BuiltInDocument> desktopFallbackDocuments() {
  return kDesktopFallbacks;
}

}  // namespace vantrel::ui
