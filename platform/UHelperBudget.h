#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The CPU time that helper programs may spend on the untrusted content of one document (one label
// file loaded, one print job), and the content they already failed on, which is not tried again. A
// few hostile pages then cost the budget once, not once per element, size or label.
class THelperBudget {
public:
  // One run may take this much CPU time: a real page is read and drawn in a fraction of it.
  static constexpr int KRunSeconds = 10;
  // All runs of one document together.
  static constexpr int KTotalSeconds = 20;

  // The whole budget again; failures stay remembered.
  void Refill() { FLeft = KTotalSeconds; }
  // A new document: the whole budget, nothing failed yet.
  void Reset();
  // Whole seconds the next run may take; 0 when the budget is spent.
  int NextRunSeconds() const;
  void Spend(double seconds) { FLeft -= seconds; }
  // Why the content (a key such as a hash of its bytes) failed before; empty when it did not.
  QString FailedBefore(const QByteArray& key) const { return FFailed.value(key); }
  void MarkFailed(const QByteArray& key, const QString& reason) { FFailed.insert(key, reason); }

private:
  double FLeft{KTotalSeconds};
  QHash<QByteArray, QString> FFailed;
};
