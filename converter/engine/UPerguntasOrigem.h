#pragma once
// What a driver asks for while it starts: its source file, its folder, its
// server's connection data or the password of a login its settings name;
// and what it tells the technician of its own accord (a warning). The
// driver states the question (a file with
// the dialog's title, filter and start folder; a folder with a title; the
// settings section of a server), and whoever started it answers: the
// program's screens with their dialogs, a test or a run without a window
// with what it was given. No answer means the user gave none.

#include "foundation/DovDatabaseConfig.h"
#include "foundation/DovInterfaces.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// A source file to open.
struct TPedidoArquivo {
    std::string Titulo;        // "Abrir banco de Origem"
    std::string PastaInicial;  // where the dialog starts when that folder exists
    std::string Filtro;        // pairs of description and pattern separated by "|"
};

class IPerguntasOrigem {
public:
    virtual ~IPerguntasOrigem() = default;
    // The file's full path, or nothing.
    virtual std::optional<std::string> PedeArquivo(const TPedidoArquivo& pedido) = 0;
    // The folder, or nothing.
    virtual std::optional<std::string> PedePasta(const std::string& titulo) = 0;
    // Server, database, user and password remembered under the section, or
    // nothing. With odbc the database names an ODBC data source and the
    // server is "------".
    virtual TInterfacePtr<IDatabaseConfig> PedeServidor(const std::string& secao, bool odbc) = 0;
    // The password of the login the settings section names (the rest of
    // the connection is in the driver's settings), or nothing.
    virtual std::optional<std::string> PedeSenha(const std::string& secao) = 0;
    // Tells the technician something the driver did or found that needs no
    // answer (the program's warning message).
    virtual void Avisa(const std::string& texto) = 0;
    // A yes-or-no question before something that cannot be undone (an
    // import over rows an earlier one wrote): true only for Yes; no answer
    // is No.
    virtual bool Confirma(const std::string& texto) = 0;
};

// Answers given beforehand: the file, the folder and the server settings
// set here (a test's, or a run's without a window); what was not set is no
// answer. Each question asked is noted.
class TRespostasOrigem : public IPerguntasOrigem {
public:
    std::optional<std::string> Arquivo;
    // The file answered to a question of that title (a driver that asks
    // for several files); the other questions get Arquivo.
    std::map<std::string, std::string> ArquivoPorTitulo;
    std::optional<std::string> Pasta;
    TInterfacePtr<IDatabaseConfig> Servidor;
    std::optional<std::string> Senha;

    std::optional<std::string> PedeArquivo(const TPedidoArquivo& pedido) override;
    std::optional<std::string> PedePasta(const std::string& titulo) override;
    TInterfacePtr<IDatabaseConfig> PedeServidor(const std::string& secao, bool odbc) override;
    std::optional<std::string> PedeSenha(const std::string& secao) override;
    // Noted in Avisos.
    void Avisa(const std::string& texto) override;
    // Noted in Confirmacoes; answers Confirmar.
    bool Confirma(const std::string& texto) override;
    bool Confirmar = false;
    // The yes-or-no questions asked, in order.
    std::vector<std::string> Confirmacoes;

    // The warnings told, in order.
    std::vector<std::string> Avisos;
    // The last file question asked (its title, filter and start folder).
    std::optional<TPedidoArquivo> UltimoPedidoArquivo;
    // The settings section of the last server question asked, and whether
    // it asked for an ODBC data source.
    std::optional<std::string> UltimaSecaoServidor;
    bool UltimaPerguntaOdbc = false;
    // The settings section of the last password question asked.
    std::optional<std::string> UltimaSecaoSenha;
    int Perguntas = 0;
};

namespace UPerguntasOrigem {
// Who answers when a driver is started without being given anyone: the
// screens set their dialogs at start-up; until then nothing is answered
// and warnings go to the data module's messages.
IPerguntasOrigem& Padrao();
// nullptr: back to answering nothing.
void DefinePadrao(IPerguntasOrigem* perguntas);
}  // namespace UPerguntasOrigem
