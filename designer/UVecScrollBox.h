#pragma once

#include <QScrollArea>

// The scroll box that holds the design surface. It reports every scroll after it has happened, so the
// main window can move the rulers with the view; releasing a thumb that moved nothing reports nothing.
class TVecScrollBox : public QScrollArea {
  Q_OBJECT
public:
  explicit TVecScrollBox(QWidget* parent = nullptr);

  // One line step, as the automatic scrolling of a drag asks for.
  void ScrollLine(Qt::Orientation orientation, int direction);
  int HorzPosition() const;
  int VertPosition() const;
  void SetHorzPosition(int value);
  void SetVertPosition(int value);

signals:
  void OnHScroll(TVecScrollBox* sender);
  void OnVScroll(TVecScrollBox* sender);

protected:
  void scrollContentsBy(int dx, int dy) override;
};
