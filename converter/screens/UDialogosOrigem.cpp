/*
 * Puts a driver's questions to the user as modal dialogs and hands the answers back as values. A
 * cancel is an ordinary answer: a file, folder or password comes back as nullopt, a server as a
 * null pointer. Instala makes one shared object the default answerer; it keeps nothing between
 * questions.
 */
#include "converter/screens/UDialogosOrigem.h"

#include "converter/engine/UDataModule.h"
#include "converter/screens/UMensagemVdr.h"
#include "converter/screens/UTelaCfgConexao.h"
#include "platform/SysUtils.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QString>

#include <vector>

std::optional<std::string> TDialogosOrigem::PedeArquivo(const TPedidoArquivo& pedido) {
    QString pasta = QString::fromStdString(pedido.PastaInicial);
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        pasta = QDir::currentPath();
    }
    QString escolhido =
        QFileDialog::getOpenFileName(nullptr, QString::fromStdString(pedido.Titulo), pasta,
                                     QString::fromStdString(UDialogosOrigem::FiltroDialogo(pedido.Filtro)));
    if (escolhido.isEmpty()) {
        return std::nullopt;
    }
    return QFileInfo(escolhido).absoluteFilePath().toStdString();
}

std::optional<std::string> TDialogosOrigem::PedePasta(const std::string& titulo) {
    QString escolhida = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(titulo));
    if (escolhida.isEmpty()) {
        return std::nullopt;
    }
    return escolhida.toStdString();
}

TInterfacePtr<IDatabaseConfig> TDialogosOrigem::PedeServidor(const std::string& secao, bool odbc) {
    TInterfacePtr<IDatabaseConfig> config;
    if (odbc) {
        // The result can be ignored: PedeConexaoODBC clears config first and fills it only on OK,
        // so a cancel returns null.
        PedeConexaoODBC(secao, config);
        return config;
    }
    bool ok = false;
    PedeConexaoServidor(secao, ok, config);
    return ok ? config : nullptr;
}

std::optional<std::string> TDialogosOrigem::PedeSenha(const std::string& secao) {
    bool ok = false;
    QString senha = QInputDialog::getText(nullptr, QStringLiteral("Configuração de Conexão"),
                                          QStringLiteral("Senha da conexão ") + QString::fromStdString(secao) +
                                              QStringLiteral(":"),
                                          QLineEdit::Password, QString(), &ok);
    // Tells a cancel from an empty password, which is a valid answer and comes back as an empty
    // string.
    if (!ok) {
        return std::nullopt;
    }
    return senha.toStdString();
}
void TDialogosOrigem::Avisa(const std::string& texto) { ExibeMensagem(texto, UDataModule::MensagemAviso); }

// The question kind with "Não" focused: Enter alone never confirms.
bool TDialogosOrigem::Confirma(const std::string& texto) { return ExibeMensagem(texto, 1); }

void TDialogosOrigem::Instala() {
    // Static, so that the address handed on stays good until the program exits.
    static TDialogosOrigem dialogos;
    UPerguntasOrigem::DefinePadrao(&dialogos);
}

namespace UDialogosOrigem {

std::string FiltroDialogo(const std::string& Filtro) {
    std::vector<std::string> partes;
    size_t inicio = 0;
    // With <=, an empty filter or one ending in a bar still yields its empty last part; after the
    // last part inicio is size + 1, which ends the loop.
    while (inicio <= Filtro.size()) {
        size_t barra = Filtro.find('|', inicio);
        if (barra == std::string::npos) {
            barra = Filtro.size();
        }
        partes.push_back(Filtro.substr(inicio, barra - inicio));
        inicio = barra + 1;
    }
    std::string resultado;
    for (size_t i = 0; i + 1 < partes.size(); i += 2) {
        std::string padroes = SysUtils::StringReplace(SysUtils::Trim(partes[i + 1]), ";", " ");
        if (!resultado.empty()) {
            resultado += ";;";
        }
        resultado += partes[i] + " (" + padroes + ")";
    }
    return resultado;
}

}  // namespace UDialogosOrigem
