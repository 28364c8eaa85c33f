#pragma once
// The Neo system: products (after its brands and item groups are copied
// into the target and the class "BALANCA" of the products sold by weight is
// made), clients, suppliers, open receivables and open payables, out of its
// PostgreSQL database. Clients and suppliers share its table tb_part;
// receivables and payables its table tb_ct, one row per instalment, each
// row one document with its one instalment.

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UProdutoVorn.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

class TProdutoNeo : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoNeo, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's stock (Vl_Estq).
    Currency GetEstoque() override { return Estoque; }

    Currency Estoque;
};

class TClienteNeo : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteNeo, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};

class TFornecedorNeo : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorNeo, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TContaReceberNeo : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberNeo, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Id and name of the target's client of that id; 0 and "" when the
    // target has none (the save then refuses the document).
    static std::pair<int32_t, std::string> BuscaCliente(int32_t idCliente);
};

class TContaPagarNeo : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarNeo, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};

class TDriverNeo : public TDriver {
public:
    TDriverNeo();
    ~TDriverNeo() override;

    // Asks for the server under the section "Neo", offers the five imports
    // on one connection and copies brands and groups and makes the class
    // "BALANCA" before the products.
    void Inicializar() override;
    void CopiaMarcas(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    void CopiaGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    void CriaClasseBalanca(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    static const char* const Secao;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLReceber;
    static const char* const SQLPagar;
    static const char* const SQLMarcas;
    static const char* const SQLGrupos;
    static const char* const SQLClasseBalanca;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
