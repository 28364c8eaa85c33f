/*
 * Offers the clients, products and receivables of a Maestro Access file. Inicializar opens the
 * file through UOrigemAccess, which gets the address of Arquivo, and keeps the connection in
 * FConexao; the inherited Conexao borrows it. The destructor therefore drops the imports before
 * the connection goes.
 */
#include "converter/sources/servers/UDriverMaestro.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/servers/UClienteMaestro.h"
#include "converter/sources/servers/UContaReceberMaestro.h"
#include "converter/sources/servers/UOrigemAccess.h"
#include "converter/sources/servers/UProdutoMaestro.h"
#include "platform/SourceConnection.h"
#include "platform/SourceJet.h"

#include <filesystem>

const char* const TDriverMaestro::PastaInicial = "C:\\Vorn\\Dados";
const char* const TDriverMaestro::Filtro = ".mdb";
const char* const TDriverMaestro::ChaveSenha = "SenhaAccessMaestro";
const char* const TDriverMaestro::SenhaPadrao = "TUCANOVIX";
// The LEFT JOIN keeps clients without an address; their address columns come as NULL.
const char* const TDriverMaestro::SQLClientes =
    "SELECT * FROM clientes CLI left join endereços EDR on (edr.codcli = cli.codigo)";
const char* const TDriverMaestro::SQLProdutos = "SELECT * FROM Produtos ";
const char* const TDriverMaestro::SQLReceber = "SELECT * FROM ContasAReceber";

TDriverMaestro::TDriverMaestro() = default;

TDriverMaestro::~TDriverMaestro() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    Conexao = nullptr;
}

bool TDriverMaestro::ValidaPasta() {
    std::error_code ec;
    // With the error_code overload, a missing or unreadable path answers false instead of
    // throwing.
    return std::filesystem::is_regular_file(SourceJet::LocalPath(Arquivo + "\\MServer.mdb"), ec);
}

void TDriverMaestro::Inicializar() {
    // The password is settled before the file is opened: SenhaPadrao is handed over as the
    // fallback for the setting ChaveSenha.
    FConexao = UOrigemAccess::Abre(*this, PastaInicial, Filtro, UOrigemAccess::Senha(ChaveSenha, SenhaPadrao), &Arquivo);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteMaestro::ClassInfo(), SQLClientes},
        {TImportProdutos::ClassInfo(), TProdutoMaestro::ClassInfo(), SQLProdutos},
        {TImportReceber::ClassInfo(), TContaReceberMaestro::ClassInfo(), SQLReceber},
    };
    AdicionaImportacoes(importacoes);
}
