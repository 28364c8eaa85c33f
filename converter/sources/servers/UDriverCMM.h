#pragma once
// The CMM system: brands, groups (imported both as groups and as sub-groups
// of the same number) and products out of its ODBC data source "cmm". It
// shows no dialog: the user and password are settings of the driver
// (section [CMM] of Veredor's ini, the password also in the user's secret
// store), and an unreachable source shows when an import is opened.

#include "converter/engine/UDriver.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UMarcaVorn.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/sources/servers/UCredenciaisODBC.h"

#include <memory>

class TMemDataSet;
class TSourceConnection;

// The driver's defaults (a program or a test may change them); the data
// source's name is not a setting.
extern TCredenciaisODBC CredenciaisCMMPadrao;

class TDriverCMM : public TDriver {
public:
    TDriverCMM();
    ~TDriverCMM() override;

    // Makes the connection on the data source "cmm" with the settings'
    // user and password, asking nothing, and offers brands, groups,
    // sub-groups and products on it.
    void Inicializar() override;

    static const char* const Secao;  // "CMM"
    static const char* const DSN;    // "cmm"
    static const char* const SQLMarcas;
    static const char* const SQLGrupos;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

class TMarcaCMM : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaCMM, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TGrupoCMM : public UGrupoProdutoVorn::TGrupo {
    DOV_ACTIVE_RECORD(TGrupoCMM, UGrupoProdutoVorn::TGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// Every group is also a sub-group of itself, under the same number: the
// products name their sub-group by the group's code.
class TSubGrupoCMM : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoCMM, UGrupoProdutoVorn::TSubGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// A product keeps its CMM code as id only when new ids are not drawn; a
// replacement cost above the sale price is dropped.
class TProdutoCMM : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoCMM, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // Always 0: no opening stock is written.
    Currency GetEstoque() override { return Currency(0); }
};
