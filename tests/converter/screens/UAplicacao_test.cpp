// The application as the program prepares it: the Brazilian locale, Qt's
// own Portuguese texts in the standard dialogs, and window captions left as
// the windows give them.
#include "converter/screens/UAplicacao.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>

namespace {

QApplication& Aplicacao(bool* traduzida = nullptr) {
    static int argc = 1;
    static char nome[] = "veredor";
    static char* argv[] = {nome, nullptr};
    static QApplication aplicacao(argc, argv);
    static bool achada = UAplicacao::Prepara(aplicacao);
    if (traduzida) {
        *traduzida = achada;
    }
    return aplicacao;
}

}  // namespace

TEST(AplicacaoTest, TheLocaleIsBrazilianAndTheCaptionsAreTheWindowsOwn) {
    Aplicacao();
    EXPECT_EQ(QLocale().name().toStdString(), "pt_BR");
    EXPECT_EQ(QApplication::applicationName().toStdString(), "Veredor");
    // No display name of its own (it follows the name): the window system
    // appends none to the captions, which read "Importação", not
    // "Importação — Veredor".
    QApplication::setApplicationName(QStringLiteral("outro nome"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), "outro nome");
    QApplication::setApplicationName(QStringLiteral("Veredor"));
}

TEST(AplicacaoTest, TheStandardDialogsSpeakPortuguese) {
    bool traduzida = false;
    Aplicacao(&traduzida);
    if (!traduzida) {
        GTEST_SKIP() << "Qt's Portuguese translation is not in "
                     << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
                     << " (Debian package qt6-translations-l10n)";
    }
    QDialogButtonBox botoes(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).toStdString(), "Cancelar");
    EXPECT_EQ(botoes.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')).toStdString(), "Salvar");
    // The file dialog and the text fields' context menu.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "Look in:");
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "Select All").toStdString(), "Select All");
}
