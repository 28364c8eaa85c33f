#include "converter/screens/UAplicacao.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace UAplicacao {

bool Prepara(QApplication& aplicacao) {
    // The name only: a display name would be appended by the window system
    // to every caption ("Importação — Veredor").
    QApplication::setApplicationName(QStringLiteral("Veredor"));
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase_pt_BR, else the catalogue qt_pt_BR, else plain Portuguese.
    for (const char* catalogo : {"qtbase", "qt"}) {
        auto* traducao = new QTranslator(&aplicacao);
        if (traducao->load(brasil, QString::fromLatin1(catalogo), QStringLiteral("_"), pasta)) {
            QApplication::installTranslator(traducao);
            return true;
        }
        delete traducao;
    }
    return false;
}

}  // namespace UAplicacao
