/*
 * Keeps window factories by name in registration order and matches names without regard to case.
 * For example, "wheelview" finds the entry that was registered as "WheelView".
 */
#include "shell/windowregistry.h"

#include <algorithm>

namespace zyn {

void TWindowRegistry::Register(const QString& section, Factory factory) {
    for (Entry& e : entries_)
        if (e.section.compare(section, Qt::CaseInsensitive) == 0) {
            // Replacing keeps the entry's place in the order but takes the new spelling of the
            // name.
            e = {section, std::move(factory)};
            return;
        }
    entries_.push_back({section, std::move(factory)});
}

QString TWindowRegistry::Find(const QString& section) const {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.section.compare(section, Qt::CaseInsensitive) == 0;
    });
    return it == entries_.end() ? QString() : it->section;
}

QWidget* TWindowRegistry::Create(const QString& section, TAppState& state) const {
    for (const Entry& e : entries_)
        if (e.section.compare(section, Qt::CaseInsensitive) == 0 && e.factory)
            return e.factory(state);
    return nullptr;
}

QStringList TWindowRegistry::Sections() const {
    QStringList names;
    for (const Entry& e : entries_) names << e.section;
    return names;
}

} // namespace zyn
