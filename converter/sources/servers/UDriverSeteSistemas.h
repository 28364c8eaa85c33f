#pragma once
// The Sete/Data7 system on SQL Server: suppliers, clients, products (their
// groups copied first as sub-groups of group 1, with opening and fiscal
// stock), open receivables and open payables. Each receivable and payable
// row is one document with its one instalment. The five readers are the
// system's own: its Sybase export and its ODBC data source give the same
// rows under the same column names.

#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UProdutoVorn.h"
#include "domain/masterdata/UCliente.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

class TDriverSeteSistemas : public TDriver {
public:
    TDriverSeteSistemas();
    ~TDriverSeteSistemas() override;

    // Asks for the SQL Server under the section "Sete" (a closed dialog
    // starts the driver with no import) and offers the five imports on one
    // connection, not yet connected; the groups are copied before the
    // products.
    void Inicializar() override;
    // Every source product group as the sub-group of group 1 of the same
    // number.
    void CopiaSubGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    static const char* const Secao;
    static const char* const SQLFornecedores;
    static const char* const SQLClientes;
    static const char* const SQLProdutos;
    static const char* const SQLReceber;
    static const char* const SQLPagar;
    static const char* const SQLSubGrupos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// A row of Fornecedor with the IBGE code of its municipality.
class TFornecedorSete : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorSete, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// The ERP client itself, filled from a row of Cliente (the ERP's own column
// reading does not apply): its own main address, the natural person's
// parents and identity document.
class TClienteSete : public ::TCliente {
    DOV_ACTIVE_RECORD(TClienteSete, ::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};

// A row of Produto with its purchase cost and both stock balances.
class TProdutoSete : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoSete, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // EstoqueContabil opens store 1, EstoqueFisico the fiscal store 99.
    Currency GetEstoque() override { return EstoqueContabil; }
    Currency GetEstoqueFiscal() override { return EstoqueFisico; }

    Currency EstoqueContabil;
    Currency EstoqueFisico;
};

// An open instalment of ContaReceber as one document of one instalment.
class TContaReceberSeteSistemas : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberSeteSistemas, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Id and name of the target's client of that id; 0 and "" when the
    // target has none (the save then refuses the document).
    static std::pair<int32_t, std::string> BuscaCliente(int32_t idCliente);
    // The instalment text as a whole number; 1 when it is none ("2A").
    static int32_t NumeroParcela(std::string_view parcela);
};

// An open row of ContaPagar as one payable of one instalment, its paid
// part settled.
class TContaPagarSeteSistemas : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarSeteSistemas, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The document kind of a title kind: "CH" cheque 3, "BL" boleto 2, any
    // other 1 (compared as written).
    static int TipoTitulo(std::string_view tipo);
};
