// The language tokens the shell's windows show, by name. A window tags each
// control with its token (the property "zynToken", settings/qt/settings_qt.h)
// and translates itself with ApplyTokens whenever the language changes.
#pragma once

namespace zyn::tok {

// Message windows.
inline constexpr int kYesShort = 27;
inline constexpr int kNoShort = 28;
inline constexpr int kYes = 506; // also the OK button of the OK/Cancel message
inline constexpr int kNo = 507;
inline constexpr int kCancelShort = 799;
inline constexpr int kConfirmationCaption = 977;
inline constexpr int kCancel = 1037;
inline constexpr int kOk = 1038;
inline constexpr int kInformationCaption = 1099;

// Menus and the toolbar.
inline constexpr int kPlacidus = 89;
inline constexpr int kKoch = 90;
inline constexpr int kEqual = 91;
inline constexpr int kFileMenu = 239;
inline constexpr int kExit = 253;
inline constexpr int kStrong = 265;
inline constexpr int kMedium = 266;
inline constexpr int kWeak = 267;
inline constexpr int kLanguageMenu = 297;
inline constexpr int kSettingsMenu = 302;
inline constexpr int kLoadYourStd = 304;
inline constexpr int kSaveYourStd = 306;
inline constexpr int kSaveOnExit = 307;
inline constexpr int kHelpMenu = 322;
inline constexpr int kWebSiteHint = 819;
inline constexpr int kGuideHint = 1402; // the heart button while there is no web site
inline constexpr int kSynastry = 1017;
inline constexpr int kOpenNamesHint = 794;
inline constexpr int kAtlas = 282;
inline constexpr int kHereAndNow = 1202;
inline constexpr int kDefineHere = 1203;
inline constexpr int kDefineNow = 1204;
inline constexpr int kContacts = 1001; // also the 30 degree dial
inline constexpr int kHarmony = 1002;  // also the 60 degree dial
inline constexpr int kTension = 1003;  // also the 90 degree dial
inline constexpr int kCascade = 315;
inline constexpr int kTile = 317;
inline constexpr int kMinimizeAll = 319;
inline constexpr int kRestoreAll = 320;
inline constexpr int kTechnicalSupport = 326;
inline constexpr int kCompositeChart = 1800;
inline constexpr int kDavisonChart = 1801;

// Define Here, its two steps.
inline constexpr int kDefineHereStep1 = 673;
inline constexpr int kDefineHereStep2 = 674;

// Window captions.
inline constexpr int kDegreeDialCaption = 1022;
inline constexpr int kContactsDial = 1023;
inline constexpr int kHarmonyDial = 1024;

// The docked button bar.
inline constexpr int kOrb = 10;
inline constexpr int kHouseCuspSuffix = 73;
inline constexpr int kIn = 335;
inline constexpr int kAries = 46; // .. 57 Pisces
inline constexpr int kNoInterpretation = 1006;
inline constexpr int kPlanetInPlace = 1031;
inline constexpr int kBarHint = 1403;
inline constexpr int kBarAspects = 1404;
inline constexpr int kBarPartnerHouse = 1405;
inline constexpr int kBarPartnerContacts = 1406;
inline constexpr int kBarAxisAspects = 1407;

// The help window.
inline constexpr int kHelpCaption = 1400;
inline constexpr int kHelpSearch = 1401;

// Names of the languages in the Language menu.
inline constexpr int kDanish = 831;
inline constexpr int kEnglish = 832;
inline constexpr int kGerman = 834;
inline constexpr int kBrazilian = 837;
inline constexpr int kSpanish = 838;
inline constexpr int kSwedish = 839;
inline constexpr int kDutch = 841;
inline constexpr int kNorwegian = 842;

// The tip of the day.
inline constexpr int kTipHeading = 1007;
inline constexpr int kNextTip = 1008;
inline constexpr int kCloseTip = 1009;
inline constexpr int kDoNotShowTip = 1010;
inline constexpr int kTipCaption = 1071;
// The relationship chart windows.
inline constexpr int kCompositeChartTitle = 1802;
inline constexpr int kDavisonChartTitle = 1803;
inline constexpr int kRelationshipNeedsTwo = 1804;

} // namespace zyn::tok
