#pragma once
// The Auto Flex system (version 17): suppliers, clients, brands, groups
// (each also its own sub-group), products, receivables and payables out of
// its Firebird database file. Clients get new numbers and keep their Auto
// Flex code as their registration number (Matricula), through which the
// receivables find them.

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UMarcaVorn.h"
#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <memory>
#include <string>

class TMemDataSet;
class TSourceConnection;

class TDriverAutoFlex : public TDriver {
public:
    TDriverAutoFlex();
    ~TDriverAutoFlex() override;

    // Asks for the database file with the driver's own question, opens it
    // with the source credentials and offers its eight imports.
    void Inicializar() override;
    // The file question, starting in Auto Flex's data folder; no file
    // raises EDriverInitializationError "Arquivo de base de dados não
    // informado".
    std::string AbreBancoAutoFlex();

    static const char* const PastaDados;
    static const char* const Filtro;
    static const char* const SQLFornecedores;
    static const char* const SQLClientes;
    static const char* const SQLMarcas;
    static const char* const SQLGrupos;
    static const char* const SQLSubGrupos;
    static const char* const SQLProdutos;
    static const char* const SQLReceber;
    static const char* const SQLPagar;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// A row of CadFor; its city by postal code, else Alta Floresta.
class TFornecedorAutoFlex : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorAutoFlex, UFornecedorVorn::TFornecedor)
public:
    // The IBGE code of the city of a supplier without postal code.
    static constexpr int CodigoIBGEPadrao = 5100250;
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// A row of CadCli with its residence, delivery and billing addresses.
class TClienteAutoFlex : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteAutoFlex, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};

class TMarcaAutoFlex : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaAutoFlex, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TGrupoProdutoAutoFlex : public UGrupoProdutoVorn::TGrupo {
    DOV_ACTIVE_RECORD(TGrupoProdutoAutoFlex, UGrupoProdutoVorn::TGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// Auto Flex has no sub-groups: each group is also a sub-group of itself,
// with the same number and description.
class TSubGrupoProdutoAutoFlex : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoProdutoAutoFlex, UGrupoProdutoVorn::TSubGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// A row of CadPro: a new product number, the Auto Flex code as Matricula.
class TProdutoAutoFlex : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoAutoFlex, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The same quantity opens store 1 and the fiscal store 99.
    Currency GetEstoque() override { return Estoque; }
    Currency GetEstoqueFiscal() override { return Estoque; }

    Currency Estoque;
};

// A row of ArqRec as one document of one instalment; its client is the
// target client whose Matricula is the row's client code (none: 0).
class TContaReceberAutoFlex : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberAutoFlex, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // The row's Auto Flex client code and instalment columns.
    int CodigoCliente = 0;
    TDateTime Vencimento = 0;
    TDateTime Pagamento = 0;
    std::string Situacao;
    Currency ValorPago;
    Currency Juros;
};

// A row of ArqPag as one payable of one instalment, paid part included.
class TContaPagarAutoFlex : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarAutoFlex, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    TDateTime Vencimento = 0;
};
