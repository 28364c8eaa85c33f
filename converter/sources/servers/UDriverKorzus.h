#pragma once
// The Korzus system: products (after its brands, groups and sub-groups are
// copied into the target), clients, suppliers, open receivables and open
// payables, out of its PostgreSQL database. Each receivable and payable row
// is one document with its one instalment.

#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UProdutoVorn.h"
#include "domain/masterdata/UCliente.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

class TProdutoKorzus : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoKorzus, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's net balance (saldoliquido).
    Currency GetEstoque() override { return Estoque; }

    Currency Estoque;
};

// The ERP client itself, filled from the row (the ERP's own column reading
// does not apply).
class TClienteKorzus : public ::TCliente {
    DOV_ACTIVE_RECORD(TClienteKorzus, ::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};

class TFornecedorKorzus : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorKorzus, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TContaReceberKorzus : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberKorzus, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Id and name of the target's client of that id; 0 and "" when the
    // target has none (the save then refuses the document).
    static std::pair<int32_t, std::string> BuscaCliente(int32_t idCliente);
};

class TContaPagarKorzus : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarKorzus, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};

class TDriverKorzus : public TDriver {
public:
    TDriverKorzus();
    ~TDriverKorzus() override;

    // Asks for the server under the section "Korzus", offers the five
    // imports on one connection and copies brands, groups and sub-groups
    // before the products.
    void Inicializar() override;
    void CopiaMarcas(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    void CopiaGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    void CopiaSubGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    static const char* const Secao;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLReceber;
    static const char* const SQLPagar;
    static const char* const SQLMarcas;
    static const char* const SQLGrupos;
    static const char* const SQLSubGrupos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
