#pragma once

#include <QString>

namespace Kestrin {

// Values that only this user on this machine can read back: sealed with a random per-user key
// (kept with mode 0600 in $XDG_DATA_HOME/Kestrin/secret.key, made on first use) mixed with the
// machine's id, and written as a marked Base64 text of nonce and ciphertext.
QString ProtectText(const QString &AText);
// Whether a stored value is in the protected form (anything else is an older clear value).
bool IsProtectedText(QStringView AValue);
// The clear text of a protected value; empty when it cannot be unprotected (another user or
// machine, a damaged value).
QString UnprotectText(const QString &AValue);

} // namespace Kestrin
