#pragma once

#include <QPointer>
#include <QStringList>
#include <QTextEdit>

class QGridLayout;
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
// width, wrap and height from it as before; this text stands in the same cell of the box's grid
// and lays the same text out the way the label would, so the box looks as it did. It stays
// there, in the window's text colour, when the box lays itself out anew (a change of style, an
// icon, a check box). Where a word is wider than the box it breaks inside that word only, and
// the box grows by the line that may cost. A text taller than the screen leaves the box no
// taller than the screen: the text then scrolls, and Tab reaches it.
//
// To a screen reader the text is what the label was: a label read as the box opens, its words
// without the marks (BoxAccessibility).
class BoxText final : public QTextEdit {
    Q_OBJECT
public:
    // The name tests find the text by.
    static constexpr const char* kObjectName = "BoxText";

    // Puts the text over box's label, which holds the box's text already (rich text, a paragraph
    // for each of lines, an empty line holding a no-break space); lines are the same text without
    // markup. A box whose text is set again keeps its one BoxText, which takes the new text.
    static BoxText* showInPlaceOfLabel(QMessageBox& box, const QStringList& lines);

    // Keeps the box at least width pixels wide, by a spacer across its grid.
    void keepBoxWidth(int width);

    // The words as a screen reader reads them: the lines without the marks.
    QString spoken() const;

    // Whether the text is taller than the room the screen leaves it, and scrolls.
    bool scrolls() const { return m_scrolls; }

protected:
    // The selection as plain text and as HTML, each without the marks, every other character as
    // it is (a no-break space stays one, an empty line stays empty); nothing else, as a word
    // processor's form would carry them packed where they cannot safely be taken out.
    QMimeData* createMimeDataFromSelection() const override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    BoxText(QMessageBox& box, QLabel& label);

    void takeText(const QStringList& lines);
    bool standInTheGrid();
    void returnToTheGrid();
    void fitTheScreen(bool showing);
    int heightAtWidth(int width) const;
    void setScrolls(bool scrolls);
    void drawInWindowTextColour();

    QMessageBox& m_box;
    QLabel& m_label;
    QPointer<QGridLayout> m_grid;
    QStringList m_lines;
    int m_boxWidth = 0;
    bool m_scrolls = false;
};
