#pragma once
// The ATS system: suppliers, products with their groups and sub-groups,
// clients and receivables out of its Firebird database file (".FB").
// Products whose sub-group or supplier is not a number fall back on
// sub-group 15 and supplier 1, clients without a postal code on
// "68600000": the driver sets these defaults of the import when it starts.

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <memory>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

class TDriverATS : public TDriver {
public:
    TDriverATS();
    ~TDriverATS() override;

    // Asks for the database file, opens it with the source credentials,
    // sets the import's defaults for ATS data and offers suppliers,
    // products (after copying the groups and sub-groups), clients and
    // receivables.
    void Inicializar() override;

    // Before products: the groups of GruProd and the sub-groups of SubGrup,
    // with their own numbers, into TEstGrupo and TEstSubGrupo.
    void CopiaGruposATS(TSourceConnection* origem, TSQLConnection* destino);
    void CopiaSubGruposATS(TSourceConnection* origem, TSQLConnection* destino);

    static const char* const Filtro;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLReceber;

    // What the driver sets for the rest of the run.
    static constexpr int SubGrupoPadrao = 15;
    static constexpr int FornecedorPadrao = 1;
    static constexpr const char* CEPPadrao = "68600000";

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// A row of Fornece with the IBGE code of its city.
class TFornecedorATS : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorATS, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// A row of Produto with its tax class's NCM and its stock and cost.
class TProdutoATS : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoATS, UProdutoVorn::TProduto)
public:
    // The product keeps its ATS code and its barcode whatever the import's
    // options say.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's stock, as money.
    Currency GetEstoque() override { return Estoque; }

    Currency Estoque;
};

// A row of cliente with its main, billing and delivery addresses.
class TClienteATS : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteATS, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // Whether the row has a billing and a delivery street at all (an empty
    // street still makes the address).
    bool TemCobranca = false;
    bool TemEntrega = false;
};

// A row of docurec as one document of one instalment, paid part included.
class TContaReceberATS : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberATS, UContaReceberVorn::TContaReceber)
public:
    // A client that the target lacks fails the row ("Cliente %d não
    // encontrado!").
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // The instalment's columns, as the row gives them.
    TDateTime Vencimento = 0;
    Currency ValorPago;
};
