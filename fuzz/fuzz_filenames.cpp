// File-name safety: a name made safe is safe, a safe name is kept, and neither leads out of
// the folder it is put in.

#include "fuzzinput.h"
#include "storage/filenames.h"

#include <QDir>

using namespace kvartix;
using namespace kvartix::fuzz;

namespace {

const QString folder = QStringLiteral("/kansio/Kvartix");

bool staysInFolder(const QString &name)
{
    const QString path = QDir::cleanPath(QDir(folder).filePath(name));
    return path.startsWith(folder + u'/') && !path.mid(folder.size() + 1).contains(u'/');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = textOf(bytesOf(data, size));
    const bool safe = isSafeFileName(name);
    if (safe)
        require(staysInFolder(name), "a safe name stays in its folder", name);
    if (!safe)
        require(!unsafeDatabaseNameReason(name).isEmpty(), "an unsafe name is no database name",
                name);

    const QString made = safeFileName(name);
    require(isSafeFileName(made), "a name made safe is safe", name + QStringLiteral(" -> ") + made);
    require(staysInFolder(made), "a name made safe stays in its folder", made);
    require(!safe || made == name, "a safe name is kept", name + QStringLiteral(" -> ") + made);
    require(safeFileName(made) == made, "making safe twice changes nothing", made);
    return 0;
}
