/*
 * Hashes all the bytes in one call, NULs included, and writes the 32-byte digest as hex.
 */
#include "platform/sha256.h"

#include <QByteArray>
#include <QCryptographicHash>

std::string Sha256Hex(const std::string& bytes) {
  const QByteArray digest = QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                                     QCryptographicHash::Sha256);
  return digest.toHex().toStdString();
}
