#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace registry::detail {

class RegistryNode;

// The store's file format: REGEDIT4 text, one section per key ("[HKEY_LOCAL_MACHINE\A\B]") with
// lines "Name"="text", @="default text", "Name"=dword:0000000a and "Name"=hex(1):41,00 (text
// whose bytes cannot stand between quotes). It stays readable and editable by a person and can
// be imported into a Windows registry as it is.
class RegistryFile
{
public:
    // Reads the text into the hives (matched by their names) and returns each problem as
    // "file:line: what". Everything that can be read is read, problems or not; a section nested
    // deeper than kMaxKeyDepth is a problem, and only its keys down to that depth are read.
    static QStringList read(const QByteArray &content, const QString &fileName,
                            const QList<RegistryNode *> &hives);
    // Writes every key of the hives, parents before their subkeys, in insertion order, so that
    // reading the text back gives the same tree in the same order.
    static QByteArray write(const QList<const RegistryNode *> &hives);
};

} // namespace registry::detail
