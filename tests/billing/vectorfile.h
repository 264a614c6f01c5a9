#pragma once

#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The copied test vector files: "#" lines are comments, the first other line names the
// tab-separated columns. KVARTIX_BILLING_TEST_DATA is the folder, set by the build.
using VectorRow = QHash<QString, QString>;

inline QString vectorFilePath(const QString &name)
{
    return QStringLiteral(KVARTIX_BILLING_TEST_DATA "/") + name;
}

/** The rows of a vector file by column name; empty when the file can't be read. */
inline QList<VectorRow> readVectorFile(const QString &name)
{
    QFile file(vectorFilePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<VectorRow> rows;
    QStringList columns;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        if (columns.isEmpty()) {
            columns = cells;
            continue;
        }
        VectorRow row;
        for (qsizetype i = 0; i < columns.size(); ++i)
            row.insert(columns.at(i), cells.value(i));
        rows.append(row);
    }
    return rows;
}
