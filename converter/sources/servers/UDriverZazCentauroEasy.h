#pragma once
// ZazCentauro Easy: a folder of Access files, one per area (clients,
// suppliers, stock, receivables and their settlements, payables), opened
// without a password. The source's company 1 is imported. Clients and
// suppliers take new ids and keep their source codes in Matricula, where
// the receivables, payables and products find them.

#include "converter/engine/UDriver.h"

#include <memory>
#include <string>
#include <vector>

class TSourceConnection;

class TDriverZazCentauroEasy : public TDriver {
public:
    TDriverZazCentauroEasy();
    ~TDriverZazCentauroEasy() override;

    // Asks for the folder, opens its files and offers the five imports.
    void Inicializar() override;
    // Whether every file the imports read is in Pasta, the receivables'
    // settlements (financ_rec_lcto.mdb) included; the first missing one
    // gives false.
    bool ValidaPasta() override;

    // The chosen source folder.
    std::string Pasta;

    static const char* const TituloPasta;
    // The files, each appended to Pasta, in the order they are checked.
    static const std::vector<std::string>& Arquivos();

    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLReceber;
    static const char* const SQLPagar;

private:
    std::vector<std::unique_ptr<TSourceConnection>> FConexoes;
};
