#pragma once

#include <QString>

namespace kvartix {

/**
 * One INI file, opened by its full path: "[SECTION]" lines and "KEY=value" lines, looked up
 * without regard to case. Every call reads the file whole, and every write replaces it whole
 * and atomically, keeping everything the call did not change (other keys, comments, blank
 * lines, order, line endings, even bytes that aren't text). The file need not exist.
 */
class IniFile
{
public:
    explicit IniFile(const QString &fileName);
    virtual ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString fileName() const { return m_fileName; }

    /** What the file holds, as far as reading it tells. */
    enum class Contents {
        Missing,    ///< no file: every key has its default
        Unreadable, ///< a file (or a folder) that can't be read
        NoSettings, ///< readable, but not one section or key: empty, blanks, or damaged bytes
        Settings,   ///< at least one section or key
    };
    /** `reason`, when given, gets a short Finnish reason for Unreadable. */
    Contents contents(QString *reason = nullptr) const;

    /** When set, every write leaves the file readable and writable by its owner only. */
    void setOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }
    bool ownerOnly() const { return m_ownerOnly; }

    /** The key's text, blanks around it removed; the default when file, section or key is missing.
     */
    virtual QString ReadString(const QString &section, const QString &key,
                               const QString &defaultValue) const;
    /** True when the file has the key in that section. */
    bool hasKey(const QString &section, const QString &key) const;
    /** Built on ReadString(); the default when missing or when the text isn't a whole number. */
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;

    /**
     * Replaces the key's value in place, or adds the key at the end of its section, or the
     * section at the end of the file. The blanks around the value are not stored, as they
     * would not be read back. The file is replaced whole or not at all, a link by a file.
     * Throws kvartix::Error when the file can't be read or written, or when the value holds
     * a line break.
     */
    virtual void WriteString(const QString &section, const QString &key, const QString &value);
    /** Built on WriteString(); decimal text. */
    void WriteInteger(const QString &section, const QString &key, int value);

    /** Throws the error WriteString() would throw for a value that can't be stored in `fileName`.
     */
    static void checkStorable(const QString &fileName, const QString &value);

private:
    QString m_fileName;
    bool m_ownerOnly = false;
};

} // namespace kvartix
