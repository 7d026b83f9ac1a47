// The shell's small windows: splash progress, message windows, the tip of
// the day and the about box.
#include "shell/aboutbox.h"
#include "shell/appstate.h"
#include "shell/messages.h"
#include "shell/splash.h"
#include "shell/texts.h"
#include "shell/tips.h"
#include "tests/shell/qtapp.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace zyn {
namespace {

// Each test gets a TAppState with an uncreated user folder and the build's resources as program
// folder; UseTokens switches it to a language whose help table returns the given token lines.
class ShellWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    // Activates a language whose token lines are `tokens`.
    void UseTokens(const std::string& tokens) {
        TLanguage& language = state_.Language();
        // The help table ignores the name it is asked for and returns the same token text every
        // time.
        language.SetHelpTable([tokens](std::string_view) { return tokens; });
        language.SetCountry("DK");
        language.SetActive(true);
    }
    TAppState state_{ProgramFolders{std::filesystem::temp_directory_path() / "zyn-no-user",
                                    ZYN_BUILD_RESOURCES_DIR}};
};

TEST_F(ShellWindows, SplashShowsRoundedProgressWithZeroAsOne) {
    // SplashBarValue rounds to the nearest whole number and keeps the result within 1 to 100, so
    // 0, 0.4 and -3 show as 1, 19.5 becomes 20 and 140 becomes 100.
    const std::pair<double, int> cases[] = {{0, 1},     {0.4, 1},   {0.5, 1}, {4, 4},    {19.5, 20},
                                            {20.4, 20}, {100, 100}, {-3, 1},  {140, 100}};
    for (const auto& [value, shown] : cases) EXPECT_EQ(SplashBarValue(value), shown) << value;
    TSplashForm splash;
    splash.show();
    splash.SetProgress(0);
    EXPECT_EQ(splash.Progress(), 1);
    // 57.6 rounds to 58 by the same rule.
    splash.SetProgress(57.6);
    EXPECT_EQ(splash.Progress(), 58);
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// Only the Yes button gives true; No and Escape both give false.
TEST_F(ShellWindows, ConfirmationIsTrueOnlyOnYes) {
    EXPECT_TRUE(test::WithModal(test::ClickButton("&Yes"),
                                [&] { return AskConfirmation(state_, "Delete?"); }));
    EXPECT_FALSE(test::WithModal(test::ClickButton("&No"),
                                 [&] { return AskConfirmation(state_, "Delete?"); }));
    EXPECT_FALSE(test::WithModal(test::PressKey(Qt::Key_Escape),
                                 [&] { return AskConfirmation(state_, "Delete?"); }));
}

// Escape gives Cancel even for windows without a Cancel button, such as the information and yes/no
// windows.
TEST_F(ShellWindows, MessageWindowsGiveCancelOnEscape) {
    EXPECT_EQ(test::WithModal(test::PressKey(Qt::Key_Escape),
                              [&] { return ShowInformation(state_, "Saved."); }),
              MsgResult::Cancel);
    EXPECT_EQ(test::WithModal(test::ClickButton("&OK"),
                              [&] { return ShowInformation(state_, "Saved."); }),
              MsgResult::Ok);
    EXPECT_EQ(test::WithModal(test::PressKey(Qt::Key_Escape),
                              [&] { return MessageYesNo(state_, "Go on?", "Zyn"); }),
              MsgResult::Cancel);
    EXPECT_EQ(test::WithModal(test::ClickButton("&No"),
                              [&] { return MessageYesNo(state_, "Go on?", "Zyn"); }),
              MsgResult::No);
    EXPECT_EQ(test::WithModal(test::ClickButton("&Cancel"),
                              [&] { return MessageOkCancel(state_, "Print?", "Zyn"); }),
              MsgResult::Cancel);
    EXPECT_EQ(test::WithModal(test::ClickButton("&OK"),
                              [&] { return MessageOk(state_, "Done.", "Zyn"); }),
              MsgResult::Ok);
}

TEST_F(ShellWindows, MessageTextsComeFromTokensWithBuiltInFallbacks) {
    std::vector<MessageRequest> seen;
    // A message responder takes the place of the modal windows, so the requests can be inspected,
    // first with no language active and then with token texts.
    state_.SetMessageResponder([&](const MessageRequest& r) {
        seen.push_back(r);
        return MsgResult::Ok;
    });
    // Without tokens: the built-in texts.
    AskConfirmation(state_, "a");
    ShowInformation(state_, "b");
    ShowInformation(state_, "c", "Own caption");
    MessageYesNo(state_, "d", "Main");
    MessageOkCancel(state_, "e", "Main");
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].caption, "Confirmation");
    EXPECT_EQ(seen[0].buttons, QStringList({"&Yes", "&No"}));
    EXPECT_EQ(seen[1].caption, "Information");
    EXPECT_EQ(seen[1].buttons, QStringList({"&OK"}));
    EXPECT_EQ(seen[2].caption, "Own caption");
    EXPECT_EQ(seen[3].buttons, QStringList({"&Yes", "&No"}));
    EXPECT_EQ(seen[3].caption, "Main");
    EXPECT_EQ(seen[4].buttons, QStringList({"&OK", "&Cancel"}));

    // Token lines are key=text. Windows draw their buttons from different keys, so the yes/no
    // window shows J&a and N&ej while the confirmation shows &Ja and &Nej.
    UseTokens("977=Zyn\n506=&Ja\n507=&Nej\n1038=O&K\n1099=Info\n27=J&a\n28=N&ej\n799=&Fortryd\n");
    seen.clear();
    AskConfirmation(state_, "a");
    ShowInformation(state_, "c", "Own caption");
    MessageYesNo(state_, "d", "Main");
    MessageOkCancel(state_, "e", "Main");
    EXPECT_EQ(seen[0].caption, "Zyn");
    EXPECT_EQ(seen[0].buttons, QStringList({"&Ja", "&Nej"}));
    EXPECT_EQ(seen[1].caption, "Info");
    EXPECT_EQ(seen[1].buttons, QStringList({"O&K"}));
    EXPECT_EQ(seen[2].buttons, QStringList({"J&a", "N&ej"}));
    EXPECT_EQ(seen[3].buttons, QStringList({"&Ja", "&Fortryd"}));
}

// A tip window built before the language change retranslates on NotifyLanguageChanged. A message
// window translates when shown, and a button without a token keeps its built-in text, hence &Ja
// beside &No.
TEST_F(ShellWindows, OpenWindowsFollowTheLanguage) {
    class NoTips : public TipSource {
        int Count() override { return 0; }
        std::optional<int> IndexOfKey(int) override { return std::nullopt; }
        QString TipAt(int) override { return {}; }
    } tips;
    TFormTips window(state_, tips, {});
    TMessageWindow message(MessageRequest::Kind::YesNo, "Go on?", "Zyn", state_.Language());
    EXPECT_EQ(window.NextButton()->text(), "&Next Tip");
    UseTokens("1008=&N\xC3\xA6ste tip\n1009=&Luk\n27=&Ja\n");
    state_.NotifyLanguageChanged();
    EXPECT_EQ(window.NextButton()->text(), "&N\xC3\xA6ste tip");
    EXPECT_EQ(window.CloseButton()->text(), "&Luk");
    message.show(); // a message window translates itself when shown
    EXPECT_EQ(message.Request().buttons, QStringList({"&Ja", "&No"}));
    message.close();
}

// Each tip's text is "tip" followed by the key at that index; an index outside the list gives
// empty text, and IndexOfKey returns a key's first position.
class FakeTips : public TipSource {
public:
    explicit FakeTips(std::vector<int> keys)
        : keys_(std::move(keys)) {}
    int Count() override { return static_cast<int>(keys_.size()); }
    std::optional<int> IndexOfKey(int key) override {
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] == key) return static_cast<int>(i);
        return std::nullopt;
    }
    QString TipAt(int index) override {
        if (index < 0 || index >= Count()) return {};
        return QStringLiteral("tip %1").arg(keys_[static_cast<std::size_t>(index)]);
    }

private:
    std::vector<int> keys_;
};

// Holds the tip-of-day switch in memory: an unset switch reads as true, and the setter records
// what closing the window stored. The returned functions capture this, so the store must outlive
// every window given its switch.
struct SwitchStore {
    std::optional<bool> stored;
    TipOfDaySwitch Switch() {
        return {[this] { return stored.value_or(true); }, [this](bool on) { stored = on; }};
    }
};

// For 20 seed values and 30 steps each, NextTip must always move to a different index and, with
// three tips, must reach all three.
TEST_F(ShellWindows, NextTipNeverRepeatsWithThreeOrMoreTips) {
    FakeTips tips({0, 1, 2});
    SwitchStore store;
    for (quint32 seed = 1; seed <= 20; ++seed) {
        TFormTips window(state_, tips, store.Switch(), nullptr, seed);
        window.PrepareOnDemand();
        std::set<int> seen{window.ShownIndex()};
        for (int i = 0; i < 30; ++i) {
            const int before = window.ShownIndex();
            window.NextTip();
            EXPECT_NE(window.ShownIndex(), before);
            EXPECT_EQ(window.ShownText(), tips.TipAt(window.ShownIndex()));
            seen.insert(window.ShownIndex());
        }
        EXPECT_EQ(seen.size(), 3u);
    }
}

// With two tips the next tip may be the one already shown; the loop stops at the first seed where
// that happens, and at least one of the 20 seeds must show it.
TEST_F(ShellWindows, NextTipWithTwoTipsMayRepeat) {
    FakeTips tips({0, 1});
    SwitchStore store;
    bool repeated = false;
    for (quint32 seed = 1; seed <= 20 && !repeated; ++seed) {
        TFormTips window(state_, tips, store.Switch(), nullptr, seed);
        window.PrepareOnDemand();
        for (int i = 0; i < 10; ++i) {
            const int before = window.ShownIndex();
            window.NextTip();
            repeated = repeated || window.ShownIndex() == before;
        }
    }
    EXPECT_TRUE(repeated);
}

// A tip read that throws while the Next button is clicked must give one message with the error
// text instead of an exception out of the click.
TEST_F(ShellWindows, ATipThatCannotBeReadIsShownAsAMessage) {
    class BrokenTips : public FakeTips {
    public:
        BrokenTips()
            : FakeTips({0, 1, 2}) {}
        bool broken = false;
        QString TipAt(int index) override {
            if (broken) throw std::runtime_error("\"ZYN32.db\": disk I/O error");
            return FakeTips::TipAt(index);
        }
    } tips;
    std::vector<QString> messages;
    state_.SetMessageResponder([&](const MessageRequest& r) {
        messages.push_back(r.text);
        return MsgResult::Ok;
    });
    SwitchStore store;
    TFormTips window(state_, tips, store.Switch(), nullptr, 7);
    // Preparing happens before the source breaks, so only the read made by the click fails.
    window.PrepareOnDemand();
    tips.broken = true;
    EXPECT_NO_THROW(window.NextButton()->click());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("disk I/O error"));
}

TEST_F(ShellWindows, StartupTipIsFoundByKeyAndEmptyTableGivesEmptyText) {
    // Keys 0..2 exist; a draw of a missing key keeps the first record.
    FakeTips tips({0, 1, 2, 40});
    SwitchStore store;
    for (quint32 seed = 1; seed <= 10; ++seed) {
        TFormTips window(state_, tips, store.Switch(), nullptr, seed);
        window.PrepareAtStartup();
        EXPECT_GE(window.ShownIndex(), 0);
        EXPECT_LE(window.ShownIndex(), 2) << "key 3 does not exist: the position stays";
    }
    // An empty source gives empty text both at start-up and after NextTip.
    FakeTips none({});
    TFormTips empty(state_, none, store.Switch());
    empty.PrepareAtStartup();
    EXPECT_EQ(empty.ShownText(), "");
    empty.NextTip();
    EXPECT_EQ(empty.ShownText(), "");
}

// The stored switch is the opposite of the tick box: ticking "do not show" and closing stores
// false, and unticking before Escape stores true.
TEST_F(ShellWindows, ClosingTheTipWindowStoresTheSwitch) {
    FakeTips tips({0, 1, 2});
    SwitchStore store;
    {
        TFormTips window(state_, tips, store.Switch());
        window.PrepareAtStartup();
        EXPECT_FALSE(window.DoNotShowTicked());
        window.SetDoNotShowTicked(true);
        window.CloseButton()->click();
        EXPECT_EQ(store.stored, false);
    }
    {
        // Shown on demand with the switch off: the box shows it, and closing
        // by Escape without a change keeps it off.
        TFormTips window(state_, tips, store.Switch());
        window.PrepareOnDemand();
        EXPECT_TRUE(window.DoNotShowTicked());
        window.reject();
        EXPECT_EQ(store.stored, false);
    }
    {
        TFormTips window(state_, tips, store.Switch());
        window.PrepareOnDemand();
        window.SetDoNotShowTicked(false);
        window.reject();
        EXPECT_EQ(store.stored, true);
    }
}

// At start-up a switched-off tip of the day opens no window; on demand it opens anyway, and
// closing it with the box still ticked keeps the switch off.
TEST_F(ShellWindows, TipOfDayAtStartupHonoursTheSwitchOnDemandIgnoresIt) {
    FakeTips tips({0, 1, 2});
    SwitchStore store;
    store.stored = false;
    int shown = 0;
    // Counts only tip windows among the modal windows the watch sees, and closes each at once so
    // ShowTipOfDay can return.
    auto countAndClose = [&](QWidget& w) {
        if (auto* tip = qobject_cast<TFormTips*>(&w)) {
            ++shown;
            tip->CloseButton()->click();
        }
    };
    {
        // Switched off at start-up: no window, so the watch never acts.
        test::ModalWatch watch(countAndClose);
        ShowTipOfDay(state_, tips, store.Switch(), true, nullptr);
        EXPECT_FALSE(watch.Acted());
    }
    EXPECT_EQ(shown, 0);
    {
        test::ModalWatch watch(countAndClose);
        ShowTipOfDay(state_, tips, store.Switch(), false, nullptr);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(store.stored, false) << "closing keeps the ticked box";
}

// Nine language codes go in but the test expects flags for only the first eight, with none for JP;
// the version label and a credits label are checked too.
TEST_F(ShellWindows, AboutBoxShowsVersionAndOneFlagPerLanguage) {
    TAboutForm about({"UK", "DK", "GE", "SW", "NR", "DU", "SP", "BR", "JP"});
    EXPECT_EQ(about.VersionLabel()->text(), "Version 3.1");
    EXPECT_EQ(about.FlagHints(), QStringList({"UK", "DK", "GE", "SW", "NR", "DU", "SP", "BR"}));
    const QList<QLabel*> labels = about.findChildren<QLabel*>();
    const bool credits = std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
        return l->text().contains("GeoNames") && l->text().contains("CC BY 4.0");
    });
    EXPECT_TRUE(credits);
}

} // namespace
} // namespace zyn
