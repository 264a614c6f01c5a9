#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QPushButton;
class QTreeView;

namespace kvartix {

/**
 * "Tallennetut laskut ja lähetteet kansio": the saved PDF files of a folder, with a drive list
 * and a folder tree to move to another folder.
 */
class TformLaskuFolder : public QDialog
{
    Q_OBJECT

public:
    explicit TformLaskuFolder(QWidget *parent = nullptr);

    /** Points the folder tree at `folder` and lists its PDF files; the list starts unselected. */
    void showFolder(const QString &folder);
    /** The folder that the tree shows. */
    QString currentFolder() const;
    /** The file selected in the list; empty when none is. */
    QString selectedFile() const;
    /** The PDF files listed now, by name (the list fills in the background). */
    QStringList listedFiles() const;
    /** Selects a listed file by name; false when it isn't listed (yet). */
    bool selectFile(const QString &name);

    QComboBox *driveList;
    QTreeView *folderTree;
    QListView *fileList;
    QLabel *labelHelp;
    QPushButton *buttonPeruuta;
    QPushButton *buttonOk;

private:
    void folderChosen(const QString &folder);

    QFileSystemModel *m_folders;
    QFileSystemModel *m_files;
    QString m_folder;
};

} // namespace kvartix
