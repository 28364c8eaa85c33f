/*
 * Opens the Firebird file the user picks and registers a single import, products read with
 * SQLProdutos. FConexao owns the connection while the base's Conexao points at it, so
 * implementations must be released before it closes.
 */
#include "converter/sources/files/UDriverSGMaster.h"

#include "converter/engine/UImportProdutos.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoSGMaster.h"
#include "platform/SourceConnection.h"

const char* const TDriverSGMaster::Filtro = "SG MASTER|*.fdb";

const char* const TDriverSGMaster::SQLProdutos =
    "SELECT CAST(Controle AS INTEGER) as codigo , Produto as Descricao , CodBarras as EAN , REFERENCIA as Numero , "
    "Unidade , PrecoVenda AS PrecoVenda , PrecoCusto AS PrecoCusto , DataHoraCadastro as DataCad , NCM , "
    "QTDE AS Estoque FROM TEstoque p ";

TDriverSGMaster::TDriverSGMaster() = default;

TDriverSGMaster::~TDriverSGMaster() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao is destroyed before the base destructor runs, so the base must not be left with a
    // pointer to it.
    Conexao = nullptr;
}

void TDriverSGMaster::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    Conexao = FConexao.get();
    // The driver's connection, handed to the import as its own too.
    constexpr auto arquivo = [](TDriver& driver) { return driver.Conexao; };
    // Built on the first call and kept; it holds nothing of one driver instance.
    static const TImportacao importacoes[] = {
        {TImportProdutos::ClassInfo(), TProdutoSGMaster::ClassInfo(), SQLProdutos, nullptr, arquivo},
    };
    AdicionaImportacoes(importacoes);
}
