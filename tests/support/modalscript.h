#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kvartix::test {

/**
 * A script of the modal windows a flow is expected to show, in order. While it lives it
 * answers the modal seam: each window is checked against the next step and answered by it.
 * Mismatches, unexpected windows and steps never reached are collected; check them with
 * QVERIFY2(script.ok(), script.report()).
 */
class ModalScript
{
public:
    /** A step inspects the dialog, records a failure with fail(), and returns its result. */
    using Step = std::function<int(QDialog &)>;

    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    void expect(const QString &what, Step step);

    /** A message box with this caption and text (written with "\r" as the program does). */
    void expectMessage(const QString &caption, const QString &text, const QString &press);
    /** The plain message box with one OK button. */
    void expectPlain(const QString &text);
    /** A text input box; with no answer it is cancelled. */
    void expectInput(const QString &caption, const QString &label,
                     const std::optional<QString> &answer);
    /** The password prompt, answered with `answer` (cancelled when empty optional). */
    void expectPassword(const std::optional<QString> &answer);

    void fail(const QString &failure);
    bool ok() const;
    QByteArray report() const;
    int shown() const { return m_shown; }

private:
    struct Entry
    {
        QString what;
        Step step;
    };
    int respond(QDialog &dialog);

    QList<Entry> m_steps;
    QStringList m_failures;
    int m_shown = 0;
};

/** Clicks the enabled button whose text (without '&') is `text`; returns the dialog's result. */
int pressButton(QDialog &dialog, const QString &text);

/** A short description of a dialog for failure reports: class, caption and text. */
QString describe(QDialog &dialog);

} // namespace kvartix::test
