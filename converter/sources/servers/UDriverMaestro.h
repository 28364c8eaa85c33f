#pragma once
// The Maestro system: one Access database file protected by a database
// password, the setting [Conversao] SenhaAccessMaestro (by default the
// password the system gives its files). Clients, products and receivables.

#include "converter/engine/UDriver.h"

#include <memory>
#include <string>

class TSourceConnection;

class TDriverMaestro : public TDriver {
public:
    TDriverMaestro();
    ~TDriverMaestro() override;

    // Asks for the file, opens it with the password setting and offers the
    // three imports.
    void Inicializar() override;
    // Whether the folder named by Arquivo holds "MServer.mdb" (the start
    // chooses a file and does not ask it).
    bool ValidaPasta() override;

    // The chosen database file.
    std::string Arquivo;

    static const char* const PastaInicial;
    static const char* const Filtro;
    static const char* const ChaveSenha;
    static const char* const SenhaPadrao;
    static const char* const SQLClientes;
    static const char* const SQLProdutos;
    static const char* const SQLReceber;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
