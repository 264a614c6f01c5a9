#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace kvartix {

/** The logo files ("LaskuLogo" with any extension, in any case) in a company folder, by name. */
QStringList logoFilesIn(const QString &companyFolder);

/**
 * The logo to print: the last logo file of the company folder, else "LaskuLogo.jpg" in the
 * program's folder; empty when there is neither.
 */
QString findLogoFile(const QString &companyFolder, const QString &programFolder);

/** A logo picture, or why it could not be read; the documents are printed without it then. */
struct LoadedLogo
{
    QImage image;
    QString problem;
};

/** Reads the picture at `path`; an empty path gives no picture and no problem. */
LoadedLogo loadLogo(const QString &path);

/**
 * The picture at `path` as loadLogo() reads it, made no larger than `limit` as the renderer
 * makes it (fitLogo()). Decoded once: read again only when the file changes (its size,
 * modification or status-change time), when another limit is asked for, or after
 * replaceLogo() in its folder. Without a limit it is read every time and left at its size.
 */
LoadedLogo cachedLogo(const QString &path, QSize limit);

/**
 * Makes a copy of `picked` the company's only logo file, named "LaskuLogo" plus the picked
 * file's extension as it is written. The copy is made first, so that picking the current logo
 * file itself keeps it, and a copy that fails leaves the old logo in place. false when the
 * copy failed. The pictures read from the folder before are forgotten.
 */
bool replaceLogo(const QString &companyFolder, const QString &picked);

} // namespace kvartix
