// A read-only multi-line edit for text of any size, as a Win32 edit with
// ES_MULTILINE | ES_READONLY and no scroll bars behaves: the text is kept
// once as its 8-bit bytes (Latin-1), wrapped at the right edge, scrolled by
// the wheel and by a caret the keyboard moves; a selection can be copied.
// Only the rows on screen are ever laid out or painted.
#pragma once

#include <QBasicTimer>
#include <QFont>
#include <QFrame>
#include <string>

#include "WrappedText.h"

class QMenu;

namespace numbrado::qt {

class OutputArea : public QFrame {
  Q_OBJECT
 public:
  using Offset = WrappedText::Offset;

  explicit OutputArea(QWidget* parent = nullptr);

  // A new text puts the caret and the view back at its start. The old one
  // is let go before the new one is copied, so that both are never held.
  void SetText(const std::string& text);
  const std::string& Text() const { return text_.Text(); }
  // Pixels between tab stops.
  void SetTabStop(int pixels);

  // EM_SETSEL: the caret goes to `caret`; both ends are held to the text.
  void SetSelection(Offset anchor, Offset caret);
  Offset Anchor() const { return anchor_; }
  Offset Caret() const { return caret_; }
  bool HasSelection() const { return anchor_ != caret_; }
  std::string SelectedText() const;
  void SelectAll();
  void Copy() const;

  // The byte offset of the top row's start: where the view is.
  Offset TopOffset() const { return top_; }
  // Where the text is drawn, inside the frame and its margins.
  QRect TextRect() const;
  // Row starts as wrapped now, for inspection.
  const WrappedText& Layout() const { return text_; }
  int RowHeight() const { return rowHeight_; }
  int VisibleRows() const;
  // The standard menu (Copy, Select All), for the context menu.
  QMenu* CreateContextMenu(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void UpdateFont();
  void UpdateWidth();
  // The row the caret shows in: at a wrap, the row it ends when it came
  // there from its end (End, or a click past it).
  Offset CaretRow() const;
  void MoveCaret(Offset to, bool extend, bool atRowEnd = false);
  void MoveRows(int rows, bool extend);
  void ScrollRows(int rows);
  void KeepViewFilled();
  void EnsureCaretVisible();
  // The text place under a point of the widget, and whether it is the end
  // of a wrapped row.
  std::pair<Offset, bool> HitTest(QPoint point) const;
  void RestartBlink();
  QPoint CaretPoint() const;
  void ShowMenu(QPoint globalPos);

  WrappedText text_;
  QFont font_;  // the widget's font, without kerning, as measured
  int tabStop_ = 48;
  int rowHeight_ = 1;
  int ascent_ = 0;
  Offset anchor_ = 0;
  Offset caret_ = 0;
  bool caretAtRowEnd_ = false;
  Offset top_ = 0;
  std::int64_t wantedX_ = -1;  // kept across Up and Down; -1 when taken from the caret
  int wheelRemainder_ = 0;
  bool caretShown_ = false;
  bool selecting_ = false;  // a mouse drag is selecting
  QBasicTimer blink_;
};

}  // namespace numbrado::qt
