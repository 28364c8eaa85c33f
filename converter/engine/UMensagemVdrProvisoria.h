/*
 * Shows a message box and answers whether Yes was pressed. Kinds 0, 1 and 5 to 7 ask Yes or No;
 * the others offer only OK and so answer false.
 */
#pragma once
// Stand-in for Veredor's message dialog until it lands.

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <string>

inline bool ExibeMensagem(const std::string& Texto, int Tipo) {
    QMessageBox box(QApplication::activeWindow());
    box.setText(QString::fromStdString(Texto));
    bool pergunta = Tipo == 0 || Tipo == 1 || (Tipo >= 5 && Tipo <= 7);
    box.setWindowTitle(pergunta ? QStringLiteral("Ação") : QStringLiteral("Aviso"));
    if (pergunta) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    return box.exec() == QMessageBox::Yes;
}
