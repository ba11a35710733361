#pragma once

#include "Result.h"
#include "SettingsRepository.h"

#include <QColor>
#include <QObject>

#include <memory>

class UserDatabase;

// The six theme colours as stored (Windows colour values, system colours included).
// Every window reads its colours here; the values are converted only to paint.
class ThemeService : public QObject {
    Q_OBJECT
public:
    // In the stored order T1 to T6.
    enum class Role { TopBar = 0, TopButtons, Background, BottomBar, BottomButtons, Text };

    explicit ThemeService(std::shared_ptr<UserDatabase> db, QObject* parent = nullptr);

    // Reads T1 to T6 from the settings row; emits reloaded(), then changed(), when it succeeds.
    Status reload();
    // The same, for a caller that has just read the settings row itself.
    void takeStored(const ThemeColourValues& values);

    qint32 value(Role role) const { return m_values[static_cast<int>(role)]; }
    const ThemeColourValues& values() const { return m_values; }
    QColor colour(Role role) const;

    // Changes colours in memory (not stored): emits roleChanged() for each role given,
    // then changed() once.
    void setValue(Role role, qint32 value);
    void setValues(const ThemeColourValues& values);

    static constexpr int kRoleCount = 6;
    static Role roleAt(int index) { return static_cast<Role>(index); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // The stored theme has been read afresh, or the desktop's colours changed under a system
    // colour: every window repaints all of its targets.
    void reloaded();
    // One role was changed live (the colour tab): only that role's live targets follow.
    void roleChanged(ThemeService::Role role);
    // Any of the above.
    void changed();

private:
    std::shared_ptr<UserDatabase> m_db;
    ThemeColourValues m_values;
};
