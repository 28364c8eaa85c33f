#pragma once
// The dialogs with which the program answers a driver's questions while it
// starts: the open-file dialog (its title, filter and start folder as the
// driver asked), the folder browser, the server-connection dialog and a
// password prompt; a driver's warning is the program's warning message.

#include "converter/engine/UPerguntasOrigem.h"

#include <string>

class TDialogosOrigem : public IPerguntasOrigem {
public:
    // The file must exist; the dialog starts in the folder asked for when it
    // exists, else in the current folder.
    std::optional<std::string> PedeArquivo(const TPedidoArquivo& pedido) override;
    // The folder browser captioned with the title, no root folder.
    std::optional<std::string> PedePasta(const std::string& titulo) override;
    // PedeConexaoServidor, or PedeConexaoODBC with odbc.
    TInterfacePtr<IDatabaseConfig> PedeServidor(const std::string& secao, bool odbc) override;
    // A one-field prompt whose text shows as asterisks.
    std::optional<std::string> PedeSenha(const std::string& secao) override;
    void Avisa(const std::string& texto) override;
    // The program's question message, "Não" focused.
    bool Confirma(const std::string& texto) override;

    // The dialogs of the program, made the default answers of drivers.
    static void Instala();
};

namespace UDialogosOrigem {
// The driver's filter ("Firebird|*.fdb;*.gdb|Todos|*.*") as the file
// dialog takes it ("Firebird (*.fdb *.gdb);;Todos (*.*)").
std::string FiltroDialogo(const std::string& Filtro);
}  // namespace UDialogosOrigem
