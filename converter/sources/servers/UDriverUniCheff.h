#pragma once
// The UniCheff restaurant system: brands, product groups (imported both as
// groups and as sub-groups of the same number), products and clients out
// of its MySQL database. It shows no connection dialog: it connects with
// settings of its own, and asks only for a password it does not know.

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UMarcaVorn.h"
#include "converter/engine/UProdutoVorn.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ISecretStore;
class TIniFile;
class TMemDataSet;
class TSourceConnection;

// The driver's connection settings: Veredor's ini file, section [UniCheff],
// keys "Servidor" (no default), "BancoDeDados" and "Usuario"; the password
// is the one the user's secret store keeps under "UniCheff", else the
// section's "Senha" (a file an older setup wrote; read, never written),
// else the default: none known, so the driver asks for it. Never logged
// nor shown.
struct TConexaoUniCheff {
    std::string Servidor;
    std::string Banco = "unicheff";
    std::string Usuario = "root";
    std::optional<std::string> Senha;
};

// The process-wide defaults (a program or a test may change them).
extern TConexaoUniCheff ConexaoUniCheffPadrao;

namespace UConexaoUniCheff {
// The settings of the ini file (nullptr: none) and the secret store.
TConexaoUniCheff Le(const TIniFile* ini, ISecretStore& store);
// The settings of Veredor's configuration, when it is loaded, and the
// user's secret store.
TConexaoUniCheff Atuais();
}  // namespace UConexaoUniCheff

class TDriverUniCheff : public TDriver {
public:
    TDriverUniCheff();
    ~TDriverUniCheff() override;

    // Makes the connection from the driver's settings (an unreachable
    // server shows when an import opens its source), and offers brands,
    // groups, sub-groups, products and clients on it. A password it does not
    // know is asked for and kept in the user's secret store, as the
    // connection dialog keeps the others'. No server set, or no password
    // given, raises EDriverInitializationError.
    void Inicializar() override;

    // The settings section, and the secret store's key of the password.
    static const char* const Secao;

    static const char* const SQLMarcas;
    static const char* const SQLGrupos;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

class TMarcaProdutoUniCheff : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaProdutoUniCheff, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TGrupoProdutoUnicheff : public UGrupoProdutoVorn::TGrupo {
    DOV_ACTIVE_RECORD(TGrupoProdutoUnicheff, UGrupoProdutoVorn::TGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// One sub-group per group, under the group's own number.
class TSubGrupoProdutoUnicheff : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoProdutoUnicheff, UGrupoProdutoVorn::TSubGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// A product: the UniCheff id is its id and reference, and its barcode the
// internal EAN-13 of that id (so a second run skips it).
class TProdutoUnicheff : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoUnicheff, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // Always 0: no opening stock is written.
    Currency GetEstoque() override { return Currency(0); }
};

// A client under an id the target gives it (the UniCheff id is its
// registration number), with its main address in the default city.
class TClienteUnicheff : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteUnicheff, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void CarregaEndereco(TMemDataSet& dataSet);
    // The city of every client address.
    static int32_t IdCidadePadrao() { return 3998; }
    // The civil state of every natural-person client.
    static std::string EstadoCivilPadrao() { return "OUTROS"; }
    // A document of fewer than 12 digits (none: a natural person too).
    bool EhPessoaFisica() const;
};
