#pragma once

#include <functional>

class TfrxBarcode2DBase;

// An editor of one encoder's options: each kind reads its properties from and writes them to the
// encoder it is bound to.
class TfrxBarcode2DProperties {
public:
  virtual ~TfrxBarcode2DProperties() = default;

  // Copies every option from an option object of the same kind into this object's own encoder.
  virtual void Assign(const TfrxBarcode2DProperties& source) = 0;

  TfrxBarcode2DBase* Whose() const { return FWhose; }
  void SetWhose(TfrxBarcode2DBase* whose) { FWhose = whose; }
  void SetOnChange(std::function<void()> onChange) { FOnChange = std::move(onChange); }

protected:
  void Changed() const
  {
    if (FOnChange)
      FOnChange();
  }

  std::function<void()> FOnChange;
  TfrxBarcode2DBase* FWhose{nullptr};
};
