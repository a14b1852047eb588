#pragma once

#include <QRegularExpression>
#include <QString>

// A menu item's text as a person reads it: without the mark of its keyboard
// mnemonic, either the "(&X)" that Chinese texts append or the "&" before a
// letter, and with an escaped "&&" shown as one "&".
inline QString withoutMnemonic(QString text)
{
    static const QRegularExpression appended(QStringLiteral("\\(&[^&]\\)"));
    text.remove(appended);
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

// The letter that opens the item from the keyboard, lower-cased, or nothing.
inline QChar mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toLower();
        ++i;
    }
    return {};
}
