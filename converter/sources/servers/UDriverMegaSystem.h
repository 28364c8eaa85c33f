#pragma once
// The Mega System: its finished products out of its MariaDB database,
// reached through the MariaDB ODBC driver on a connection string of its
// own (no data source is written).

#include "converter/engine/UDriver.h"
#include "converter/engine/UProdutoVorn.h"

#include <memory>
#include <string>
#include <string_view>

class IDatabaseConfig;
class TMemDataSet;
class TSourceConnection;

class TDriverMegaSystem : public TDriver {
public:
    TDriverMegaSystem();
    ~TDriverMegaSystem() override;

    // Asks for the server under the section "comercio" (no import offered
    // when the dialog is closed) and offers the products on an ODBC
    // connection to it, not yet connected.
    void Inicializar() override;

    // "Driver={MariaDB ODBC 3.2 Driver};SERVER=...;DATABASE=...;UID=...;PWD=...;"
    // with the config's values, each braced where it would end its pair;
    // a server given as "host:port" has its port as PORT.
    static std::string StringConexao(const IDatabaseConfig& config);

    static const char* const Secao;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// The unit code of a Mega System unit text: trimmed and upper case, "UN"
// when empty; a text beginning with "UN", "KG", "PC" or "BD" is those two
// letters; any other loses its trailing digits (and may become empty).
std::string NormalizaUnidade(std::string_view unidade);

// A row of produtos_acabados: the Mega System code is the product's, with
// its own barcode, unit (fractional when "KG"), NCM, CEST, price, cost and
// stock.
class TProdutoMegaSystem : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoMegaSystem, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // PAESTOQUE_ATUAL.
    Currency GetEstoque() override { return Estoque; }

    Currency Estoque;
};
