#pragma once

#include "AppContext.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The settings window's tab "ويرايش سوالات": pick an item by its number, edit its text, save it.
class SettingsItemTab : public QWidget {
    Q_OBJECT
public:
    explicit SettingsItemTab(std::shared_ptr<AppContext> context, QWidget* parent = nullptr);

    // The item shown (1 to 160).
    int item() const { return m_item; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void numberChanged(const QString& text);
    void step(int delta);
    void showItem(int item);
    void save();
    QString editedText() const;

    std::shared_ptr<AppContext> m_context;
    QLineEdit* m_number = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_save = nullptr;
    int m_item = 1;
    QString m_stored;  // the item's text as read, line breaks and all
};
