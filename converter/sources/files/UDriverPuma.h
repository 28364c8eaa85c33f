#pragma once
// The Puma Sistemas system: suppliers and clients (one person table, FCFO),
// brands, product groups and sub-groups and products with their shelf, out
// of its Firebird database file.

#include "converter/engine/UDriver.h"

#include <memory>
#include <string>

class TSourceConnection;

class TDriverPuma : public TDriver {
public:
    TDriverPuma();
    ~TDriverPuma() override;

    // Asks for the database file with its own question, opens it as a
    // Firebird source with the source credentials and offers the imports.
    void Inicializar() override;
    // The file question: the default title, Puma's data folder when it
    // exists (else the current folder); no file raises
    // EDriverInitializationError.
    std::string AbreBanco();

    // Where the question starts when that folder exists.
    static const char* const PastaPuma;
    static const char* const Filtro;
    static const char* const SQLFornecedores;
    static const char* const SQLClientes;
    static const char* const SQLMarcas;
    static const char* const SQLGrupos;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
