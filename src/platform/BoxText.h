#pragma once

#include <QTextEdit>

class QLabel;
class QMessageBox;
class QMimeData;

// The text of a message box as the user reads, selects and copies it.
//
// The marks that lay a box's values out belong to the screen: pasted into a terminal or a file
// manager, a path that still holds them names no file, though it looks right. So a copy out of
// a box is made without them, where it is made: Ctrl+C, the X primary selection (a selection by
// the mouse, or Ctrl+A) and the start of a drag all ask createMimeDataFromSelection for their
// data, once for each. A label has no such hook, and rewriting the clipboard after it was set
// sets it twice, which a Wayland compositor may refuse and which could take over another
// program's data. Nothing here looks at the system's clipboard.
//
// The box's own label keeps its text, hidden but still taking its room, so the box measures its
// width, wrap and height from it as before; this text stands in the same place and lays the
// same text out the way the label would, so the box looks as it did.
class BoxText final : public QTextEdit {
    Q_OBJECT
public:
    // The name tests find the text by.
    static constexpr const char* kObjectName = "BoxText";

    // Puts the text over box's label, which holds the box's text already (rich text);
    // plainText is the same text without markup, which a screen reader reads when the box opens.
    // A box whose text is set again keeps its one BoxText, which takes the new text.
    static BoxText* showInPlaceOfLabel(QMessageBox& box, const QString& plainText);

protected:
    // The selection as plain text and as HTML, each without the marks; nothing else, as a
    // word processor's form would carry them packed where they cannot safely be taken out.
    QMimeData* createMimeDataFromSelection() const override;

    void resizeEvent(QResizeEvent* event) override;

private:
    explicit BoxText(QLabel& label);

    void takeText(const QString& plainText);
    void breakLinesAsTheLabel();

    const QLabel& m_label;
};
