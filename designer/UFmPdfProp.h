#pragma once

#include "designer/UFmPicProp.h"

class TLabelPdf;

// The property panel of PDF pages: the picture panel's controls, and two buttons that size the current
// element, or the element and the whole label, to its PDF page.
class TFmPdfProp : public TFmPicProp {
  Q_OBJECT
public:
  explicit TFmPdfProp(QWidget* parent = nullptr);

  QAbstractButton* ButtonFull{nullptr};
  QAbstractButton* ButtonResetSize{nullptr};

  // The current element takes its page's size, Left and Top kept.
  void ButtonResetSizeClick();
  // The current element takes its page's size at the label's corner, and paper and label take it too.
  void ButtonFullClick();

protected:
  void ApplyLock(bool locked) override;

private:
  // The current element when it is an unlocked PDF element with a page, else none.
  TLabelPdf* SizablePdf() const;
  static void SizeToPage(TLabelPdf* pdf);
};
