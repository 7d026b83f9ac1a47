// The language texts file "Language/CC.INI": named texts that windows ask for
// by section and key (NamedText) or by key alone through the key list
// (KeyText), always with a built-in default.
#pragma once

#include "settings/ini.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zyn {

class LanguageTexts {
public:
    // Reads "Language/" + code + ".INI" below `programDir` (names matched
    // without regard to case). A missing file makes every lookup return its
    // default; a file that exists but cannot be read throws SettingsError.
    void Open(const std::filesystem::path& programDir, std::string_view code);
    // Takes the text of a file directly (the same rules as Open).
    void OpenText(std::string_view text);
    void Close();
    bool IsOpen() const { return open_; }

    // The value of key in section; a value in double quotes loses them.
    std::string NamedText(std::string_view section, std::string_view key,
                          std::string_view def) const;
    // The key list ignores sections: a key written in several sections keeps
    // the value read last. Keys are compared upper-cased; values are cut to
    // 100 characters and lose enclosing double quotes.
    std::string KeyText(std::string_view key, std::string_view def) const;
    std::string KeyText(std::string_view key) const { return KeyText(key, key); }
    bool HasKey(std::string_view key) const;

private:
    IniDocument doc_;
    std::unordered_map<std::string, std::string> keys_;
    bool open_ = false;
};

// The key list of a language texts file, as KeyText sees it.
std::unordered_map<std::string, std::string> ReadKeyList(std::string_view text);

} // namespace zyn
