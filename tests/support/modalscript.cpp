#include "support/modalscript.h"

#include "ui/messages.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QMessageBox>

namespace kvartix::test {

ModalScript::ModalScript()
{
    setModalResponder([this](QDialog &dialog) { return respond(dialog); });
}

ModalScript::~ModalScript()
{
    setModalResponder({});
}

void ModalScript::expect(const QString &what, Step step)
{
    m_steps.append({what, std::move(step)});
}

int ModalScript::respond(QDialog &dialog)
{
    ++m_shown;
    if (m_steps.isEmpty()) {
        fail(QStringLiteral("unexpected window: ") + describe(dialog));
        dialog.reject();
        return dialog.result();
    }
    Entry entry = m_steps.takeFirst();
    const qsizetype before = m_failures.size();
    const int result = entry.step(dialog);
    for (qsizetype i = before; i < m_failures.size(); ++i)
        m_failures[i] = entry.what + QStringLiteral(": ") + m_failures[i];
    return result;
}

void ModalScript::expectMessage(const QString &caption, const QString &text, const QString &press)
{
    expect(QStringLiteral("message \"%1\"").arg(text), [=, this](QDialog &dialog) {
        auto *box = qobject_cast<QMessageBox *>(&dialog);
        if (!box) {
            fail(QStringLiteral("expected a message box, got ") + describe(dialog));
            dialog.reject();
            return dialog.result();
        }
        if (box->windowTitle() != caption)
            fail(QStringLiteral("caption \"%1\" != \"%2\"").arg(box->windowTitle(), caption));
        if (box->text() != displayText(text))
            fail(QStringLiteral("text \"%1\" != \"%2\"").arg(box->text(), displayText(text)));
        return pressButton(dialog, press);
    });
}

void ModalScript::expectPlain(const QString &text)
{
    expectMessage(applicationCaption(), text, QStringLiteral("OK"));
}

void ModalScript::expectInput(const QString &caption, const QString &label,
                              const std::optional<QString> &answer)
{
    expect(QStringLiteral("input \"%1\"").arg(caption), [=, this](QDialog &dialog) {
        auto *input = qobject_cast<QInputDialog *>(&dialog);
        if (!input) {
            fail(QStringLiteral("expected an input box, got ") + describe(dialog));
            dialog.reject();
            return dialog.result();
        }
        if (input->windowTitle() != caption)
            fail(QStringLiteral("caption \"%1\" != \"%2\"").arg(input->windowTitle(), caption));
        if (input->labelText() != label)
            fail(QStringLiteral("label \"%1\" != \"%2\"").arg(input->labelText(), label));
        if (!answer) {
            input->reject();
        } else {
            input->setTextValue(*answer);
            input->accept();
        }
        return input->result();
    });
}

void ModalScript::expectPassword(const std::optional<QString> &answer)
{
    expectInput(QStringLiteral("Salasana vaaditaan!"), QStringLiteral("Anna salasana"), answer);
}

void ModalScript::fail(const QString &failure)
{
    m_failures << failure;
}

bool ModalScript::ok() const
{
    return m_failures.isEmpty() && m_steps.isEmpty();
}

QByteArray ModalScript::report() const
{
    QStringList lines = m_failures;
    for (const Entry &entry : m_steps)
        lines << QStringLiteral("never shown: ") + entry.what;
    return lines.join(QLatin1Char('\n')).toUtf8();
}

int pressButton(QDialog &dialog, const QString &text)
{
    const auto buttons = dialog.findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->text().remove(QLatin1Char('&')) == text && button->isEnabled()) {
            button->click();
            return dialog.result();
        }
    }
    QStringList texts;
    for (QAbstractButton *button : buttons)
        texts << button->text();
    qWarning("no button \"%s\" in %s (buttons: %s)", qPrintable(text), qPrintable(describe(dialog)),
             qPrintable(texts.join(QStringLiteral(", "))));
    dialog.reject();
    return dialog.result();
}

QString describe(QDialog &dialog)
{
    QString text;
    if (auto *box = qobject_cast<QMessageBox *>(&dialog))
        text = box->text();
    else if (auto *input = qobject_cast<QInputDialog *>(&dialog))
        text = input->labelText();
    return QStringLiteral("%1 \"%2\" \"%3\"")
        .arg(QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle(), text);
}

} // namespace kvartix::test
