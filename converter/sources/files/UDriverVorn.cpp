/*
 * Moves a Vorn database into another database of much the same tables: lookup tables are copied as
 * they are, while suppliers, products, clients, documents and users pass through import classes.
 * Clients get new numbers, so a temporary column on TGerPessoa keeps the old one and receivables
 * and acquirers are translated through it; clients must therefore be imported before them. Foreign
 * keys that would block the copies are suspended by a pre-step and made again by the post-step, by
 * the closing step after a failure, or by the next start.
 */
#include "converter/sources/files/UDriverVorn.h"

#include "converter/engine/UChavesSuspensas.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UImportUsuarios.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMapeamento.h"
#include "converter/sources/files/UCredenciaisFirebird.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoVornX.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UCobrancaCliente.h"
#include "domain/masterdata/UContribuinte.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovLog.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <string_view>
#include <utility>
#include <vector>

using namespace UMapaLeitura;

const char* const TDriverVorn::Filtro = "Banco de Dados Vorn|*.vorn";

// The LEFT JOIN keeps suppliers whose city is not in TGerCidade; their null CodigoIBGE is read as
// 0 and cidadeDoFornecedor picks a city for them.
const char* const TDriverVorn::SQLFornecedores =
    "SELECT Fcd.*, Cid.CodigoIBGE, Cid.UF FROM TPagFornecedor Fcd LEFT JOIN TGerCidade Cid USING (IdCidade) ORDER BY "
    "Fcd.IdFornecedor";

// Warehouse 99 feeds EstoqueContabil and the others feed EstoqueFisico. FIRST 1 holds each
// subquery to one value, as a second row would make the statement fail. A product without a stock
// row gets null.
const char* const TDriverVorn::SQLProdutos =
    "SELECT p.*, (SELECT FIRST 1 EstDisponivel FROM TEstProdutoEstoque e WHERE e.IdProdutoPrincipal = p.IdProduto "
    "AND e.IdAlmox <> 99) AS EstoqueFisico, (SELECT FIRST 1 EstDisponivel FROM TEstProdutoEstoque e WHERE "
    "e.IdProdutoPrincipal = p.IdProduto AND e.IdAlmox = 99) AS EstoqueContabil FROM TESTPRODUTO p ";

const char* const TDriverVorn::SQLProdutoFornecedor = "SELECT * FROM TEstProdutoFornecedor";

const char* const TDriverVorn::SQLClientes = "SELECT * FROM VCliente";

// The DISTINCT subquery names each document with something pending once: three open instalments
// still give one document. The last join is there to exclude: a document whose client number is an
// acquirer's in the same company finds a match and fails the IS NULL test.
const char* const TDriverVorn::SQLReceber =
    "SELECT d.* FROM TRecDocumento d JOIN (select distinct p.Empresa, p.IdDocumento from trecparcela p where "
    "p.ValorPendente>0) USING (Empresa, IdDocumento) LEFT JOIN TRegRegistroForma f USING (Empresa, "
    "IdRegistroForma) LEFT JOIN TFINADQUIRENTE a ON (a.EMPRESA=d.EMPRESA and a.IDADQUIRENTE=d.IDCLIENTE) WHERE "
    "a.IDADQUIRENTE IS NULL ";

const char* const TDriverVorn::SQLPagar =
    "SELECT * FROM TPagDocumento /*WHERE IdDocumento=1*/ ORDER BY EMPRESA, IDDOCUMENTO";

const char* const TDriverVorn::SQLUsuarios = "SELECT * FROM TGerUsuario order by IdUsuario";

// Run on the source by PreparaFornecedores, with IdCidadePadrao for the parameter. It changes the
// source file itself, which is why Inicializar asks for writable transactions.
const char* const TDriverVorn::SQLCidadePadraoFornecedores = "UPDATE TPagFornecedor SET IdCidade=? WHERE IdCidade=0";

namespace {

// Bridge between old and new client numbers: TClienteVorn::AdicionaCampos writes it and
// IdClienteNovo searches it. The ALTER TABLE statements and that search spell the name out
// themselves, so a new name must be changed there too.
constexpr const char* kColunaClienteAntigo = "IdClienteAntigo";

// The owner of the keys this driver suspends, in the target's record.
constexpr const char* kDono = "VORN";
// The keys dropped before the receivables, in order (then the acquirers',
// held only during that step, then the clients' debts' primary key), and
// those dropped before the users.
constexpr const char* kChavesReceber[] = {"TRECDOCUMENTO_FK2", "TRECPARCELA_IDCLIENTE_FK", "TRECDEBITOCLIENTE_PK1"};
// Kept out of kChavesReceber because PreparaReceber makes this key again itself, before the first
// receivable is imported.
constexpr const char* kChaveAdquirente = "ADQUIRENTE_IDCLIENTE_FK";
// The last key suspended before the receivables and the last one made again after them.
constexpr const char* kChaveDebitoCliente = "TRECDEBITOCLIENTE_PK";
constexpr const char* kChavesUsuario[] = {"TGERACESSO_FK1", "TGERAUTONOMIAS_FK1", "TPAGFORNECEDOR_FK03",
                                          "TESTPRODUTO_PK12"};

// The lookup tables copied before each import, in order.
constexpr std::string_view kTabelasProdutos[] = {
    "TEstMarca",       "TEstClasse",       "TEstGrupo",         "TEstCarga",      "TEstSubGrupo",
    "TEstGrupoPisCofins", "TESTALMOXARIFADO", "TESTTIPOMOVIMENTO", "TGerEtiquetas",
};
// CopiaTabela is called in array order, so a table that another one refers to must stand before
// it.
constexpr std::string_view kTabelasPagar[] = {
    "TPAGDOCUMENTOTIPO", "TPAGDESPESAGRUPO",         "TPAGDESPESATIPO",        "TREGTIPOREGISTRO",
    "TESTTIPOOPERACAO",  "TEstNatureza", "TEstNaturezaTipoOperacao", "TEstNaturezaTributacao",
};
// Copied while the keys are still in force; the tables of kTabelasReceber wait until the keys have
// been suspended.
constexpr std::string_view kTabelasReceberAntes[] = {"TRecDocumentoTipo", "TRecDocumentoOrigem"};
constexpr std::string_view kTabelasReceber[] = {"TFINBANDEIRA", "TFINBANDEIRA_ADQUIRENTE", "TCTACONTA"};
// Copied before the users themselves, so rows here can name users the target does not have yet;
// the keys in kChavesUsuario are down for that reason.
constexpr std::string_view kTabelasUsuarios[] = {"TGerAutonomias",   "TGerAcesso", "TPDVFuncoesUsuario",
                                                 "TPDVFinalizadora", "TPdvTeclas", "TGERMODULOLIBERADO"};

// Taking the array by reference lets the compiler deduce N, so a list can grow without a count to
// maintain. An exception from one table stops the loop and leaves the later tables uncopied.
template <size_t N>
void copia(const std::string_view (&tabelas)[N], TSourceConnection& origem, TSQLConnection& destino) {
    for (std::string_view tabela : tabelas) {
        CopiaTabela(tabela, origem, destino);
    }
}

// Whether the target's table has the column (names as the catalog keeps
// them, upper case).
bool temColuna(TSQLConnection& conexao, std::string_view tabela, std::string_view coluna) {
    // Firebird lists each table column as a row of RDB$RELATION_FIELDS. An unquoted name such as
    // IdClienteAntigo is stored as IDCLIENTEANTIGO, so the mixed-case spelling would find nothing.
    TSQLQuery q(&conexao);
    q.SQL().SetText(
        "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :Tabela AND RDB$FIELD_NAME = :Coluna");
    q.ParamByName("Tabela").SetAsString(SysUtils::UpperCase(tabela));
    q.ParamByName("Coluna").SetAsString(SysUtils::UpperCase(coluna));
    q.Open();
    return !q.IsEmpty();
}

// A name of the source's catalog as a quoted identifier.
std::string identificador(std::string_view nome) {
    std::string texto = "\"";
    for (char c : nome) {
        texto += c;
        // Inside a quoted identifier a double quote is written twice: the name A"B becomes "A""B".
        // Without the doubling the identifier would end at the B.
        if (c == '"') {
            texto += '"';
        }
    }
    return texto + "\"";
}

// The acquirers of the source, each a client of the source, copied under
// the new number of that client; one whose client was not imported names
// no person of the target and is left out. The numbers go into the source
// query as whole numbers read from the two databases.
void copiaAdquirentes(TSourceConnection& origem, TSQLConnection& destino) {
    // Works in three stages: translate the acquirers' numbers, list the table's columns, then
    // build one SELECT in which the number column is replaced. Needs the temporary column on
    // TGerPessoa and the clients already imported.
    TMemDataSet ids;
    // DISTINCT because the same acquirer may stand under several companies, and each number needs
    // one WHEN branch.
    origem.Open("SELECT DISTINCT IdAdquirente FROM TFinAdquirente", ids);
    std::string casos;
    std::string lista;
    for (ids.First(); !ids.Eof(); ids.Next()) {
        const int32_t antigo = ids.Fields(0).AsInteger();
        std::optional<int32_t> novo = UDriverVorn::IdClienteNovo(antigo, destino);
        if (!novo) {
            continue;
        }
        // With old clients 12 and 15 now 40 and 41, casos becomes " WHEN 12 THEN 40 WHEN 15 THEN
        // 41" and lista becomes "12, 15".
        casos += " WHEN " + std::to_string(antigo) + " THEN " + std::to_string(*novo);
        lista += (lista.empty() ? "" : ", ") + std::to_string(antigo);
    }
    // With no acquirer translated there is nothing to copy, and both the CASE without a WHEN and
    // the empty IN () would be invalid SQL.
    if (lista.empty()) {
        return;
    }
    // The columns come from the catalog because one of them must be replaced while the rest pass
    // unchanged, whatever set this source has. TRIM removes the blanks that pad catalog names,
    // which would otherwise end up inside the quotes.
    TMemDataSet colunas;
    origem.Open(
        "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TFINADQUIRENTE' ORDER BY "
        "RDB$FIELD_POSITION",
        colunas);
    std::string campos;
    for (colunas.First(); !colunas.Eof(); colunas.Next()) {
        const std::string coluna = colunas.Fields(0).AsString();
        campos += campos.empty() ? "" : ", ";
        // The CASE keeps the column's name through its alias, so the copy still sees IdAdquirente
        // but with the new number. It has no ELSE: the IN list of the WHERE admits just the
        // numbers that have a branch, so it never yields null.
        campos += SysUtils::SameText(coluna, "IDADQUIRENTE")
                      ? "CASE a.IdAdquirente" + casos + " END AS IdAdquirente"
                      : "a." + identificador(coluna);
    }
    CopiaPorSQL(origem, destino, "SELECT " + campos + " FROM TFinAdquirente a WHERE a.IdAdquirente IN (" + lista + ")",
                "TFinAdquirente");
}

}  // namespace

TDriverVorn::TDriverVorn() = default;

TDriverVorn::~TDriverVorn() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexaoOrigem is destroyed before the base destructor runs, so the base's borrowed pointer
    // is cleared first.
    Conexao = nullptr;
}

// Opens the source, registers the imports with their steps, and then changes the target: it adds
// the old-number column and makes again the keys an earlier run left suspended. The target
// connection must therefore be current before this is called.
void TDriverVorn::Inicializar() {
    FConexaoOrigem = UOrigemFirebird::Abre(*this, Filtro);
    // The one statement the driver runs on its source needs a writable
    // transaction; the file's own triggers stay off.
    FConexaoOrigem->Settings().WritableTransactions = true;
    // Borrowed: FConexaoOrigem keeps ownership, and the destructor relies on that.
    Conexao = FConexaoOrigem.get();
    FConexaoDestino = CurrentConnection;
    // Static, so it is filled on the first call and outlives the driver; its entries are class
    // descriptors and query texts, with nothing of this instance.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorVorn::ClassInfo(), SQLFornecedores},
        {TImportProdutos::ClassInfo(), TProdutoVorn::ClassInfo(), SQLProdutos},
        {TImportProdutoFornecedor::ClassInfo(), UFornecedorVorn::TProdutoFornecedor::ClassInfo(),
         SQLProdutoFornecedor},
        {TImportClientes::ClassInfo(), TClienteVorn::ClassInfo(), SQLClientes},
        {TImportReceber::ClassInfo(), TContaReceberVorn::ClassInfo(), SQLReceber},
        {TImportPagar::ClassInfo(), UDriverVorn::TContaPagar::ClassInfo(), SQLPagar},
        {TImportUsuarios::ClassInfo(), TUsuario::ClassInfo(), SQLUsuarios},
    };
    AdicionaImportacoes(importacoes);
    // Five imports have a pre-step. The supplier links, read with SQLProdutoFornecedor, and the
    // clients have none.
    RegistraProcedimentoAntes(TImportFornecedores::ClassInfo(), &TDriverVorn::PreparaFornecedores, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverVorn::PreparaProdutos, this);
    RegistraProcedimentoAntes(TImportPagar::ClassInfo(), &TDriverVorn::PreparaPagar, this);
    RegistraProcedimentoAntes(TImportReceber::ClassInfo(), &TDriverVorn::PreparaReceber, this);
    RegistraProcedimentoAntes(TImportUsuarios::ClassInfo(), &TDriverVorn::PreparaUsuarios, this);
    // The post-steps undo what PreparaReceber and PreparaUsuarios suspended, so a key added to one
    // of those must also be made again here.
    RegistraProcedimentoDepois(TImportReceber::ClassInfo(), &TDriverVorn::CorrigeClientesReceber, this);
    RegistraProcedimentoDepois(TImportUsuarios::ClassInfo(), &TDriverVorn::RecriaChavesUsuario, this);
    // However the import ends its keys come back: after the post-step this
    // finds nothing left suspended, after a failure it makes them again.
    RegistraProcedimentoAoEncerrar(TImportReceber::ClassInfo(), &TDriverVorn::CorrigeClientesReceber, this);
    RegistraProcedimentoAoEncerrar(TImportUsuarios::ClassInfo(), &TDriverVorn::RecriaChavesUsuario, this);
    // Must exist before the first client is saved, since AdicionaCampos puts the column in the
    // client's statement.
    AdicionaColunaClienteAntigo();
    RecriaChavesDeixadas();
}

void TDriverVorn::RecriaChavesDeixadas() {
    TSQLConnection& destino = *FConexaoDestino;
    // The users' rights of a run that died are cleared of users the target
    // did not get, as its post-step would have done; a key that still
    // cannot be made is logged and tried again at the next start.
    try {
        // RecriaChavesUsuario ignores its source argument, so null will do. It runs before
        // RecriaDoDono because it deletes orphan rights while their keys are still marked as
        // suspended; without that deletion the keys could not be built.
        RecriaChavesUsuario(nullptr, &destino);
    } catch (const EDatabaseError& e) {
        // Only database errors are swallowed, so a key that cannot be built does not keep the
        // driver from starting.
        LogInfo(std::string("Chaves de usuários não recriadas: ") + e.what());
    }
    // Takes in the keys left by a receivables import that died as well, as they are recorded under
    // the same owner.
    UChavesSuspensas::RecriaDoDono(destino, kDono);
}

void TDriverVorn::Finalizar() {
    // From here on IdClienteNovo has no column to search, so receivables can no longer be loaded
    // until Inicializar runs again.
    RemoveColunaClienteAntigo();
    TDriver::Finalizar();
}

void TDriverVorn::AdicionaColunaClienteAntigo() {
    TSQLConnection& destino = *CurrentConnection;
    // Started again on the same target, the column is there already.
    if (temColuna(destino, "TGerPessoa", kColunaClienteAntigo)) {
        return;
    }
    // Existing persons get null in the new column, so the search by old number never matches
    // someone who was in the target before the run.
    destino.ExecuteDirect("ALTER TABLE TGerPessoa ADD IdClienteAntigo INTEGER");
}

void TDriverVorn::RemoveColunaClienteAntigo() {
    TSQLConnection& destino = *CurrentConnection;
    // Dropping a column that is not there would raise an error, so a second call, or one after a
    // failed start, does nothing.
    if (!temColuna(destino, "TGerPessoa", kColunaClienteAntigo)) {
        return;
    }
    destino.ExecuteDirect("ALTER TABLE TGerPessoa DROP IdClienteAntigo");
}

void TDriverVorn::PreparaFornecedores(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    // The target receives the city table first, since the suppliers that follow are tied to cities
    // of the target.
    CopiaTabela("TGerCidade", *conexaoOrigem, *conexaoDestino);
    // Rewrites city 0 to the default on the source. Rows already read keep their 0, and
    // cidadeDoFornecedor treats those the same way.
    conexaoOrigem->Execute(SQLCidadePadraoFornecedores, {Variant(IdCidadePadrao)});
}

void TDriverVorn::PreparaProdutos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    copia(kTabelasProdutos, *conexaoOrigem, *conexaoDestino);
}

void TDriverVorn::PreparaPagar(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    copia(kTabelasPagar, *conexaoOrigem, *conexaoDestino);
}

void TDriverVorn::PreparaReceber(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    TSQLConnection& destino = *conexaoDestino;
    // These two lists come before any key is dropped: if this copy fails, no key has been touched.
    copia(kTabelasReceberAntes, *conexaoOrigem, destino);
    for (const char* chave : kChavesReceber) {
        // Each key is recorded under the owner as it is dropped, so if a later one fails, the
        // closing step can bring the earlier ones back.
        UChavesSuspensas::Suspende(destino, kDono, chave);
    }
    UChavesSuspensas::Suspende(destino, kDono, kChaveAdquirente);
    UChavesSuspensas::Suspende(destino, kDono, kChaveDebitoCliente);
    // The acquirers' key is held only while they are copied: it is back
    // however the copies end.
    try {
        // Has to run with the acquirers' key down. It reads new client numbers from the target, so
        // if no client has been imported it copies nothing.
        copiaAdquirentes(*conexaoOrigem, destino);
        copia(kTabelasReceber, *conexaoOrigem, destino);
    } catch (...) {
        try {
            UChavesSuspensas::Recria(destino, kChaveAdquirente);
        } catch (const std::exception&) {
            // The failure of the copies is the one to report; the key stays
            // recorded and the next start makes it again.
        }
        // Rethrows the copies' exception. The other receivables keys are still down at this point
        // and come back through the closing step.
        throw;
    }
    // On the normal path the key is made again outside the try, so an error here is reported as it
    // is and not taken for a copy failure.
    UChavesSuspensas::Recria(destino, kChaveAdquirente);
}

// Registered twice, as post-step and as closing step, so it must bear being run again when the
// keys are already back. If one Recria throws, the keys after it stay suspended and recorded for
// the next attempt.
void TDriverVorn::CorrigeClientesReceber(TSourceConnection*, TSQLConnection* conexaoDestino) {
    TSQLConnection& destino = *conexaoDestino;
    LogInfo("Recriando chave estrangeira da tabela TRecDocumento, aguarde...");
    UChavesSuspensas::Recria(destino, "TRECDOCUMENTO_FK2");
    LogInfo("Recriando chave estrangeira da tabela TRecParcela, aguarde...");
    UChavesSuspensas::Recria(destino, "TRECPARCELA_IDCLIENTE_FK");
    LogInfo("Recriando chave estrangeira da tabela TRecDebitoCliente, aguarde...");
    UChavesSuspensas::Recria(destino, "TRECDEBITOCLIENTE_PK1");
    // Last here as it was last to be suspended; the three keys of kChavesReceber are back before
    // it.
    UChavesSuspensas::Recria(destino, kChaveDebitoCliente);
}

void TDriverVorn::SuspendeChavesUsuario(TSQLConnection* conexaoDestino) {
    for (const char* chave : kChavesUsuario) {
        UChavesSuspensas::Suspende(*conexaoDestino, kDono, chave);
    }
}

void TDriverVorn::PreparaUsuarios(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    // The keys go down before the copy because these tables can name users that arrive only with
    // the import that follows.
    SuspendeChavesUsuario(conexaoDestino);
    copia(kTabelasUsuarios, *conexaoOrigem, *conexaoDestino);
}

void TDriverVorn::RecriaChavesUsuario(TSourceConnection*, TSQLConnection* conexaoDestino) {
    TSQLConnection& destino = *conexaoDestino;
    // The rights copied before the users of a user whose row was refused
    // name no user: they go, or their key could not be made again.
    if (UChavesSuspensas::Suspensa(destino, "TGERACESSO_FK1")) {
        destino.ExecuteDirect(
            "DELETE FROM TGerAcesso a WHERE NOT EXISTS (SELECT 1 FROM TGerUsuario u WHERE u.IdUsuario = a.IdUsuario)");
    }
    // Tested apart from the first key because a run can stop between the two, with one back and
    // the other still down.
    if (UChavesSuspensas::Suspensa(destino, "TGERAUTONOMIAS_FK1")) {
        destino.ExecuteDirect(
            "DELETE FROM TGerAutonomias a WHERE NOT EXISTS (SELECT 1 FROM TGerUsuario u WHERE u.IdUsuario = "
            "a.IdUsuario)");
    }
    for (const char* chave : kChavesUsuario) {
        // Takes in all four keys of the list, including the two that need no deletion before them.
        UChavesSuspensas::Recria(destino, chave);
    }
}

// --- suppliers ------------------------------------------------------------------

namespace {

using UFornecedorVorn::TFornecedorBase;

// A supplier without a city is taken to be in Sinop.
constexpr int kIBGESemCidade = 5107909;

// The city columns, read together.
struct TLinhaCidade {
    int IdCidade = 0;
    int CodigoIBGE = 0;
};

// The map is a local static because Registra asks for it while the program is still initialising
// its globals; built on first call, it is ready whatever the order.
const TMapaLeitura<TLinhaCidade>& mapaCidade() {
    static const TMapaLeitura<TLinhaCidade> m{
        Campo("IDCIDADE", &TLinhaCidade::IdCidade, InteiroOuZero),
        Campo("CODIGOIBGE", &TLinhaCidade::CodigoIBGE, InteiroOuZero),
    };
    return m;
}

// A supplier without a city (0) is in the ERP's default city, as the
// driver's step writes on the source: the rows may have been read before
// that step ran. Any other takes the city of its IBGE code, or Sinop's when
// the source's city table has none for it.
std::unique_ptr<TCidade> cidadeDoFornecedor(const TLinhaCidade& linha) {
    // City 0 takes the default city if the target has it. Otherwise the IBGE code decides, and a
    // code of 0, read from a null or from a city not found, is replaced by kIBGESemCidade. So a
    // supplier with city 0 and no default in the target ends up in Sinop.
    if (linha.IdCidade == 0) {
        if (std::unique_ptr<TCidade> padrao = TCidade::Localiza(TDriverVorn::IdCidadePadrao)) {
            return padrao;
        }
    }
    return CidadePorCodigoIBGE(linha.CodigoIBGE == 0 ? kIBGESemCidade : linha.CodigoIBGE);
}
// "J" gives 0 and other text, empty included, gives 1. The clients' pessoa below falls the other
// way: there it is "F" that gives 1 and the rest gives 0.
void tipo(TFornecedorVorn& f, std::string_view texto) { f.Pessoa = texto == "J" ? 0 : 1; }
// The address fields lie in the object behind f.Endereco, which a pointer to a member of the
// supplier cannot reach; hence these small setters for the map. Endereco must exist before the map
// is applied.
void endereco(TFornecedorVorn& f, std::string texto) { f.Endereco->Endereco = std::move(texto); }
void numero(TFornecedorVorn& f, std::string texto) { f.Endereco->Numero = std::move(texto); }
void complemento(TFornecedorVorn& f, std::string texto) { f.Endereco->Complemento = std::move(texto); }
void bairro(TFornecedorVorn& f, std::string texto) { f.Endereco->Bairro = std::move(texto); }
void cep(TFornecedorVorn& f, std::string texto) { f.Endereco->CEP = std::move(texto); }
void caixaPostal(TFornecedorVorn& f, std::string texto) { f.Endereco->CaixaPostal = std::move(texto); }
// Goes through SetTelefone and not straight to a field, unlike the fax; the map has already cut
// the text to digits.
void fone(TFornecedorVorn& f, std::string_view texto) { f.Endereco->SetTelefone(texto); }
void fax(TFornecedorVorn& f, std::string texto) { f.Endereco->Fax = std::move(texto); }
void email(TFornecedorVorn& f, std::string texto) { f.Endereco->Email = std::move(texto); }
void homePage(TFornecedorVorn& f, std::string texto) { f.Endereco->HomePage = std::move(texto); }
// Just the exact letter "A" makes the supplier active; an empty status gives an inactive one.
void status(TFornecedorVorn& f, std::string_view texto) { f.Ativo = texto == "A"; }
void obs(TFornecedorVorn& f, std::string_view texto) { f.Obs = ULeituraTexto::Linhas(texto); }
void colaborador(TFornecedorVorn& f, std::string_view texto) { f.Colaborador = ULeituraTexto::MarcadoComS(texto); }

// Each entry ties a source column to a member or to a setter above, with the conversion applied on
// the way. To read one more column, add a line here; CarregaOrigem needs no change.
const TMapaLeitura<TFornecedorVorn>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorVorn> m{
        Campo("IDFORNECEDOR", &TFornecedorBase::IdFornecedor, Inteiro),
        Campo("EMPRESA", &TFornecedorBase::Empresa, Inteiro),
        Campo("NOME", &TFornecedorBase::Nome, Texto),
        Campo("FANTASIA", &TFornecedorBase::Fantasia, Aparado),
        Campo("CPFCNPJ", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("RGIE", &TFornecedorBase::RGIE, Texto),
        Campo("TIPO", &tipo, Texto),
        Campo("ORGAOEXPEDIDOR", &TFornecedorBase::OrgaoExpedidor, Texto),
        Campo("ENDERECO", &endereco, Texto),
        Campo("NUMERO", &numero, Texto),
        Campo("COMPLEMENTO", &complemento, Texto),
        Campo("BAIRRO", &bairro, Texto),
        Campo("CEP", &cep, SoDigitos),
        Campo("CAIXAPOSTAL", &caixaPostal, Texto),
        Campo("FONE", &fone, SoDigitos),
        Campo("FAX", &fax, SoDigitos),
        Campo("EMAIL", &email, Texto),
        Campo("HOMEPAGE", &homePage, Texto),
        Campo("CONTATO", &TFornecedorBase::Contato, Texto),
        Campo("CONTATOFONE", &TFornecedorBase::ContatoFone, Texto),
        Campo("VENDEDORNOME", &TFornecedorBase::VendedorNome, Texto),
        Campo("VENDEDORFONECOM", &TFornecedorBase::VendedorFoneCom, Texto),
        Campo("VENDEDORFONERES", &TFornecedorBase::VendedorFoneRes, Texto),
        Campo("VENDEDORFONECEL", &TFornecedorBase::VendedorFoneCel, Texto),
        Campo("VENDEDOREMAIL", &TFornecedorBase::VendedorEmail, Texto),
        Campo("DATACADASTRO", &TFornecedorBase::DataCadastro),
        Campo("DATAADMISSAO", &TFornecedorBase::DataAdmissao),
        Campo("DIAESPECIFICO", &TFornecedorBase::DiaEspecifico, Inteiro),
        Campo("USUARIO", &TFornecedorBase::Usuario, Texto),
        Campo("STATUS", &status, Texto),
        Campo("OBS", &obs, Texto),
        Campo("MATRICULA", &TFornecedorBase::Matricula, Texto),
        Campo("IDTRIBUTACAO", &TFornecedorBase::IdTributacao, Inteiro),
        Campo("REDUCAOICMS", &TFornecedorBase::ReducaoICMS, Real),
        Campo("CREDITOICMS", &TFornecedorBase::CreditoICMS, Real),
        Campo("COLABORADOR", &colaborador, Texto),
        Campo("SALARIO", &TFornecedorBase::Salario, Real),
        Campo("CNAE", &TFornecedorBase::CNAE, Texto),
    };
    return m;
}

// The constant exists to have Registra called at program start. Both maps are recorded under the
// same class because both read the supplier's row.
[[maybe_unused]] const bool kMapaFornecedor = Registra(TFornecedorVorn::ClassInfo(), mapaFornecedor());
[[maybe_unused]] const bool kMapaCidade = Registra(TFornecedorVorn::ClassInfo(), mapaCidade());

}  // namespace

void TFornecedorVorn::CarregaOrigem(TMemDataSet& ds) {
    // The city first: the row's own CEP replaces the city's.
    TLinhaCidade linha;
    // The city columns are read into a separate struct because the choice needs both values at
    // once, while a map sets one field at a time.
    mapaCidade().Aplica(linha, ds);
    Endereco->AtribuiCidade(*cidadeDoFornecedor(linha));
    mapaFornecedor().Aplica(*this, ds);
    // The numeric user is fixed at 1, while the source's USUARIO text is kept in Usuario.
    IdUsuario = 1;
}

// --- clients --------------------------------------------------------------------

namespace {

using ULeituraTexto::MarcadoComS;

// One column feeds two fields: client 57 gets IdClienteAntigo 57, which later finds its new
// number, and Matricula "57", which stays after the temporary column is dropped.
void idAntigo(TClienteVorn& c, int id) {
    c.IdClienteAntigo = id;
    c.Matricula = std::to_string(id);
}
void pessoa(TClienteVorn& c, std::string_view texto) { c.Pessoa = texto == "F" ? 1 : 0; }
// The document is stored formatted, whereas the supplier's map above keeps digits alone.
void documento(TClienteVorn& c, std::string_view texto) { c.CPFCNPJ = FormatCpfCnpj(texto); }

// What the row gives that depends on the person kind, read after it.
struct TLinhaClienteVorn {
    std::string RGIE;
    std::string OrgaoExpedidor;
};

const TMapaLeitura<TLinhaClienteVorn>& mapaLinha() {
    static const TMapaLeitura<TLinhaClienteVorn> m{
        Campo("RGIE", &TLinhaClienteVorn::RGIE, Texto),
        Campo("ORGAOEXPEDIDOR", &TLinhaClienteVorn::OrgaoExpedidor, Texto),
    };
    return m;
}

// Binds a source column marked with S to a boolean of the global TCliente. The leading :: is
// needed because UClienteVorn has a TCliente of its own. The macro is undefined after the last
// map.
#define VORN_FLAG(coluna, membro) Campo(coluna, &::TCliente::membro, MarcadoComS)

// The columns that go to the client by themselves; those that must be combined first have their
// own row structs below. The unary plus before a lambda turns it into a plain function pointer,
// the form the named setters have. REGIMETRIBUTARIO becomes 1 for the text "1" and 0 for anything
// else.
const TMapaLeitura<TClienteVorn>& mapaCliente() {
    static const TMapaLeitura<TClienteVorn> m{
        Campo("IDCLIENTE", &idAntigo, Inteiro),
        Campo("NOME", &::TCliente::Nome, Texto),
        Campo("FANTASIA", &::TCliente::Fantasia, Texto),
        Campo("PESSOA", &pessoa, Texto),
        Campo("CPFCNPJ", &documento, Texto),
        Campo("INSCPRODUTOR", &::TCliente::InscProdutor, Texto),
        Campo("INSCMUNICIPAL", &::TCliente::InscMunicipal, Texto),
        Campo("OBS", &::TCliente::Obs, Texto),
        VORN_FLAG("ATIVO", Ativo),
        Campo("REGIMETRIBUTARIO", +[](TClienteVorn& c, std::string_view t) { c.RegimeTributario = t == "1" ? 1 : 0; },
              Texto),
        Campo("INDIEDEST", +[](TClienteVorn& c, std::string_view t) { c.indIEDest = UCliente::indIEDestDoTexto(t); },
              Aparado),
        Campo("CNAE", &::TCliente::CNAE, Texto),
        Campo("DOCIDENTIFICACAO", &::TCliente::DocIdentificacao, Texto),
        VORN_FLAG("GERACOMISSAO", GeraComissao),
        VORN_FLAG("CONVENIADA", Conveniada),
        VORN_FLAG("FORMACREDIARIO", FormaCrediario),
        VORN_FLAG("FORMACHEQUE", FormaCheque),
        VORN_FLAG("FORMACARTAO", FormaCartao),
        VORN_FLAG("FORMACONVENIO", FormaConvenio),
        VORN_FLAG("CONDICAOESPECIFICA", CondicaoEspecifica),
        Campo("IDCONDICAO", &::TCliente::IdCondicao, Inteiro),
        VORN_FLAG("VENDEDORESPECIFICO", VendedorEspecifico),
        Campo("IDCOMISSIONADO", &::TCliente::IdComissionado, Inteiro),
        VORN_FLAG("DESCONTONAVENDA", DescontoNaVenda),
        Campo("DESCONTONAVENDAVALOR", &::TCliente::DescontoNaVendaValor, Decimal),
        VORN_FLAG("ACRESCIMONAVENDA", AcrescimoNaVenda),
        Campo("ACRESCIMONAVENDAVALOR", &::TCliente::AcrescimoNaVendaValor, Decimal),
    };
    return m;
}

// The credit limit's four columns together.
struct TLinhaLimite {
    // Plain holding fields: LimiteCredito is built from all four in one call, so none can be
    // written to the client directly.
    std::string Tipo;
    int QtdeCheques = 0;
    double Valor = 0;
    TDateTime Vencimento;
};

const TMapaLeitura<TLinhaLimite>& mapaLimite() {
    static const TMapaLeitura<TLinhaLimite> m{
        Campo("LIMITE", &TLinhaLimite::Tipo, Texto),
        Campo("CHEQUEQUANTIDADE", &TLinhaLimite::QtdeCheques, Inteiro),
        Campo("LIMITEVALOR", &TLinhaLimite::Valor, Real),
        Campo("LIMITEVCTO", &TLinhaLimite::Vencimento),
    };
    return m;
}

// The natural person's columns.
struct TLinhaPessoaFisica {
    // Kept apart from the client's map because these columns are used just when Pessoa is 1, and
    // several of them join into one value, such as father and mother into Filiacao.
    TDateTime Nascimento;
    std::string Sexo, EstadoCivil, RegimeCivil, Conjuge, Pai, Mae, Naturalidade, Nacionalidade;
    int IdConjuge = 0;
};

const TMapaLeitura<TLinhaPessoaFisica>& mapaPessoaFisica() {
    static const TMapaLeitura<TLinhaPessoaFisica> m{
        Campo("NASCIMENTO", &TLinhaPessoaFisica::Nascimento),
        Campo("SEXO", &TLinhaPessoaFisica::Sexo, Texto),
        Campo("ESTADOCIVIL", &TLinhaPessoaFisica::EstadoCivil, Texto),
        Campo("REGIMECIVIL", &TLinhaPessoaFisica::RegimeCivil, Texto),
        Campo("IDCONJUGE", &TLinhaPessoaFisica::IdConjuge, Inteiro),
        Campo("CONJUGE", &TLinhaPessoaFisica::Conjuge, Texto),
        Campo("FILIACAOPAI", &TLinhaPessoaFisica::Pai, Texto),
        Campo("FILIACAOMAE", &TLinhaPessoaFisica::Mae, Texto),
        Campo("NATURALIDADE", &TLinhaPessoaFisica::Naturalidade, Texto),
        Campo("NACIONALIDADE", &TLinhaPessoaFisica::Nacionalidade, Texto),
    };
    return m;
}

// The billing rules' columns.
struct TLinhaCobranca {
    // These columns end in two details of the client: SubstitutoTributario goes to TContribuinte,
    // the others to TCobrancaCliente.
    bool Diferenciado = false;
    double Juros = 0, Multa = 0;
    int Carencia = 0;
    bool DescontoReceber = false;
    Currency DescontoReceberValor;
    bool BloquearPorAtraso = false;
    int BloquearApos = 0;
    bool SubstitutoTributario = false;
};

const TMapaLeitura<TLinhaCobranca>& mapaCobranca() {
    static const TMapaLeitura<TLinhaCobranca> m{
        Campo("JUROMULTADIFERENCIADO", &TLinhaCobranca::Diferenciado, MarcadoComS),
        Campo("PERCENTUALJUROS", &TLinhaCobranca::Juros, Real),
        Campo("PERCENTUALMULTA", &TLinhaCobranca::Multa, Real),
        Campo("JUROSRECEBERCARENCIA", &TLinhaCobranca::Carencia, Inteiro),
        Campo("DESCONTORECEBER", &TLinhaCobranca::DescontoReceber, MarcadoComS),
        Campo("DESCONTORECEBERVALOR", &TLinhaCobranca::DescontoReceberValor, Decimal),
        Campo("BLOQUEARPORATRASO", &TLinhaCobranca::BloquearPorAtraso, MarcadoComS),
        Campo("BLOQUEARAPOS", &TLinhaCobranca::BloquearApos, Inteiro),
        Campo("SUBSTITUTOTRIBUTARIO", &TLinhaCobranca::SubstitutoTributario, MarcadoComS),
    };
    return m;
}

// Applied to a TEndereco and not to the client, so the member pointers work directly; functions
// are used just for the city and the telephone, which have setters.
const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> m{
        Campo("ENDERECO", &TEndereco::Endereco, Texto),
        Campo("NUMERO", &TEndereco::Numero, Texto),
        Campo("COMPLEMENTO", &TEndereco::Complemento, Texto),
        Campo("BAIRRO", &TEndereco::Bairro, Texto),
        Campo("CEP", &TEndereco::CEP, Texto),
        Campo("EMAIL", &TEndereco::Email, Texto),
        // The city of the target (a number it lacks refuses the row).
        Campo("IDCIDADE", +[](TEndereco& e, int id) { e.SetIdCidade(id); }, Inteiro),
        Campo("FONE", +[](TEndereco& e, std::string_view t) { e.SetTelefone(t); }, SoDigitos),
    };
    return m;
}

#undef VORN_FLAG

// The six maps that together read a client's row, all recorded under TClienteVorn when the program
// starts.
[[maybe_unused]] const bool kMapaCliente = Registra(TClienteVorn::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaLinha = Registra(TClienteVorn::ClassInfo(), mapaLinha());
[[maybe_unused]] const bool kMapaLimite = Registra(TClienteVorn::ClassInfo(), mapaLimite());
[[maybe_unused]] const bool kMapaPessoaFisica = Registra(TClienteVorn::ClassInfo(), mapaPessoaFisica());
[[maybe_unused]] const bool kMapaCobranca = Registra(TClienteVorn::ClassInfo(), mapaCobranca());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteVorn::ClassInfo(), mapaEndereco());

}  // namespace

void TClienteVorn::LoadFromDataSet(TMemDataSet& ds) {
    // The base loads first, so where both read a column the maps below have the last word.
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    // Must come before the tests on Pessoa below, because this map is what sets it.
    mapaCliente().Aplica(*this, ds);
    TLinhaClienteVorn linha;
    mapaLinha().Aplica(linha, ds);
    if (Pessoa == 1) {
        // RGIE is one source column with two meanings: for a natural person it is the identity
        // card, for a company the state registration. The maps read no issue date, so the moment
        // of the import is given.
        RG = ::RG(SysUtils::Trim(linha.RGIE), linha.OrgaoExpedidor, SysUtils::Now());
    } else {
        RGIE = linha.RGIE;
    }
    TLinhaLimite limite;
    mapaLimite().Aplica(limite, ds);
    LimiteCredito = ::LimiteCredito(limite.Tipo, limite.QtdeCheques, limite.Valor, limite.Vencimento);
    // The personal columns are read for natural persons alone; for a company the TPessoaFisica
    // detail is not touched here.
    if (Pessoa == 1) {
        TLinhaPessoaFisica pf;
        mapaPessoaFisica().Aplica(pf, ds);
        TPessoaFisica& fisica = Detalhe<TPessoaFisica>();
        fisica.Nascimento = pf.Nascimento;
        fisica.Sexo = pf.Sexo;
        fisica.EstadoCivil = ::EstadoCivil(pf.EstadoCivil, pf.RegimeCivil);
        fisica.Conjuge = ::Conjuge(pf.IdConjuge, pf.Conjuge);
        fisica.Filiacao = ::Filiacao(pf.Pai, pf.Mae);
        fisica.Naturalidade = ::Naturalidade(pf.Naturalidade, "", pf.Nacionalidade);
    }
    TLinhaCobranca cobranca;
    mapaCobranca().Aplica(cobranca, ds);
    TCobrancaCliente& regras = Detalhe<TCobrancaCliente>();
    // Note the order: the grace days come first, then the switch for differing rates, then
    // interest and fine.
    regras.JurosMulta = ::JurosMulta(cobranca.Carencia, cobranca.Diferenciado, cobranca.Juros, cobranca.Multa);
    regras.DescontoReceber = cobranca.DescontoReceber;
    regras.DescontoReceberValor = cobranca.DescontoReceberValor;
    regras.BloquearPorAtraso = cobranca.BloquearPorAtraso;
    regras.BloquearApos = cobranca.BloquearApos;
    Detalhe<TContribuinte>().SubstitutoTributario = cobranca.SubstitutoTributario;
    // Fills the client's address from the same row.
    CarregaEnderecos();
}

void TClienteVorn::CarregaEnderecos() {
    // The row holds a single address, so each client gets one, of type 1, and it is handed over to
    // the client's list. It is read through DataSetOrigem, which must still stand on this client's
    // row.
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, *DataSetOrigem);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

void TClienteVorn::AdicionaCampos(TQueryBuilder& builder) {
    UClienteVorn::TCliente::AdicionaCampos(builder);
    // Saves the old number with the person, which makes this client findable by IdClienteNovo.
    // Saving fails if the column is missing, so it works between Inicializar and Finalizar.
    builder.AddField(kColunaClienteAntigo, IdClienteAntigo);
}

// --- receivables -------------------------------------------------------------------

const char* const TContaReceberVorn::SQLParcelas =
    "SELECT Par.IdParcela, Par.Empresa, Dct.Emissao, Par.Vencimento, Par.Valor, COALESCE(Jur.ValorAtual, 0) AS "
    "ValorAtual, Par.ValorBaixado, Par.ValorPendente, Par.ValorAjuste, Par.ValorOriginal, "
    "Par.BaixadoPorRenegociacao AS ValorRenegociado, Par.Parcela AS NumParcela, Par.Competencia, Dct.QtdeParcela, "
    "Par.JurosAcumulado, COALESCE(Jur.Juros, 0) AS Juros, COALESCE(Jur.Multa, 0) AS Multa, COALESCE(Jur.Desconto, "
    "0) AS Desconto, Par.Ultimorecebimento, Par.Valido, Par.Impresso, Par.IdTipoDocumento, Par.NossoNumero, "
    "Dct.Documento, Dct.IdDocumento, Dct.IdPedido, Dct.IdImovelVenda, Par.IdPortador, Cli.IdCliente, Cli.Nome "
    "Cliente, Cli.Fantasia FROM TRecParcela Par JOIN TRecDocumento Dct ON (Dct.Empresa = Par.Empresa AND "
    "Dct.IdDocumento = Par.IdDocumento) JOIN VCliente Cli ON (Cli.Idcliente = Dct.Idcliente) LEFT JOIN TVdaPedido "
    "Ped ON (Ped.Empresa = Dct.Empresa AND Ped.Idpedido = Dct.Idpedido) LEFT JOIN RetornaJurosMultaReceber("
    "Par.Empresa, Par.IdTipoDocumento, Par.IdParcela, Par.ValorPendente, Par.JurosAcumulado, Par.UltimoRecebimento, "
    "Par.Vencimento, Null) Jur ON (Jur.Empresa = Par.Empresa AND Jur.IdParcela = Par.IdParcela) WHERE Dct.Empresa = "
    "? AND Dct.IdDocumento = ? ";

namespace UDriverVorn {

// The caller must deal with the empty result, which means the old client was not saved. Each call
// runs a query on the target, so a client imported a moment ago is found.
std::optional<int32_t> IdClienteNovo(int32_t idClienteAntigo, TSQLConnection& conexao) {
    TSQLQuery q(&conexao);
    q.SQL().SetText("SELECT IdPessoa FROM TGerPessoa WHERE IdClienteAntigo = :Antigo");
    q.ParamByName("Antigo").SetAsInteger(idClienteAntigo);
    q.Open();
    if (q.IsEmpty()) {
        return std::nullopt;
    }
    return q.DataSet().Fields(0).AsInteger();
}

}  // namespace UDriverVorn

namespace {

// A receivable or payable of any company of the source lands under the
// company the run imports into (the one every other import writes to); its
// instalments are read from the source under the document's own company.
int32_t empresaDoDocumento() { return CodigoEmpresaAtual(); }

// The unit's one source query for the documents' instalments, made on
// first use.
TMemDataSet& queryOrigem() {
    // Shared by receivables and payables: each Open replaces the rows of the one before. A loop
    // over it must end before another document is loaded, and two threads must not load at once.
    static TMemDataSet query;
    return query;
}

}  // namespace

// Loads the document, moves it to the target's numbers and company, then reads its instalments
// from the source under the old numbers. An unknown client does not stop the load; Save refuses
// it.
void TContaReceberVorn::LoadFromDataSet(TMemDataSet& ds) {
    ::TContaReceber::LoadFromDataSet(ds);
    // The source's registration and order numbers would name unrelated rows in the target, so the
    // links are cut.
    IdRegistro = 0;
    IdPedido = 0;
    Origem = "IMP";
    // The field may be absent from the row, in which case the value the base loaded stays.
    if (TField* f = ds.FindField("Emissao")) {
        Emissao = f->AsDateTime();
    }
    // Kept because Save names this number in its error, after IdCliente has changed.
    FIdClienteOrigem = ds.FieldByName("IdCliente").AsInteger();
    // The client is named by its new number; a client not imported in this
    // run has none, and refuses the document on saving.
    std::optional<int32_t> novo = UDriverVorn::IdClienteNovo(FIdClienteOrigem, Connection() ? *Connection() : *CurrentConnection);
    FClienteEncontrado = novo.has_value();
    // If old client 120 is now 87, the document gets 87. Without a match the old number is just a
    // filler that lets the load finish; Save throws before it can be written.
    IdCliente = novo.value_or(FIdClienteOrigem);
    // Both source keys are saved before they are overwritten below, as the instalments can be
    // found only under them.
    const int32_t empresaOrigem = Empresa;
    const int32_t documentoOrigem = IdDocumento;
    Empresa = empresaDoDocumento();
    // A new document of the target, whatever a document under the source's
    // number holds there.
    IdDocumento = 0;
    Bloqueado = false;
    TMemDataSet& parcelas = queryOrigem();
    // The parameters follow the question marks of SQLParcelas: company first, then document.
    ConexaoOrigem->Open(SQLParcelas, parcelas, {Variant(empresaOrigem), Variant(documentoOrigem)});
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
        std::unique_ptr<TParcelaReceber> parcela = TParcelaReceber::CreateDocumento(this);
        parcela->LoadFromDataSet(parcelas);
        // Zeroed as the document's own number was, so the source's numbers are not carried over.
        // Company and client are then copied from the document, so its instalments always agree
        // with it.
        parcela->IdParcela = 0;
        parcela->IdRegistro = 0;
        parcela->IdDocumento = 0;
        parcela->Empresa = Empresa;
        parcela->IdCliente = IdCliente;
        parcela->Cliente.clear();
        GetParcelas().Adiciona(parcela);
    }
}

// The client check comes before the base class is called, so a refused document writes nothing,
// neither itself nor its instalments.
bool TContaReceberVorn::Save() {
    if (!FClienteEncontrado) {
        throw DovException("Cliente " + std::to_string(FIdClienteOrigem) + " não encontrado!");
    }
    return UContaReceberVorn::TContaReceber::Save();
}

// --- payables ----------------------------------------------------------------------

namespace UDriverVorn {

// The issue date is in the document and not in TPagParcela, so it is passed in as a parameter. The
// CAST is needed because Firebird cannot tell the type of a bare parameter in a select list.
const char* const TContaPagar::SQLParcelas =
    "SELECT a.*, 0 AS IdFornecedor, 0 AS IdRequisicao, CAST(? AS DATE) AS Emissao FROM TPagParcela a WHERE Empresa "
    "= ? AND IdDocumento = ? ORDER BY Empresa, IdParcela";

void TContaPagar::LoadFromDataSet(TMemDataSet& ds) {
    TContaPagarVorn::LoadFromDataSet(ds);
    // The user who entered the document in the source, held until Save lends the name to the
    // current user.
    FUsuarioOrigem = ds.FieldByName("USUARIO").AsString();
    TMemDataSet& parcelas = queryOrigem();
    // Empresa and IdDocumento must still be the source's values here, and Emissao must already be
    // loaded by the base.
    ConexaoOrigem->Open(SQLParcelas, parcelas,
                        {Variant(SysUtils::DateOf(Emissao)), Variant(Empresa), Variant(IdDocumento)});
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
        std::unique_ptr<UContaPagarVorn::TParcelaAPagar> parcela = UContaPagarVorn::TParcelaAPagar::Create();
        parcela->LoadFromDataSet(parcelas);
        AdicionaParcela(std::move(parcela));
    }
    // Changed last: done before the query, it would look for the instalments under the wrong
    // company and find none or another document's.
    Empresa = empresaDoDocumento();
}

bool TContaPagar::Save() {
    // Without a current user there is no name to lend, so the document is saved as it stands.
    if (UsuarioAtual == nullptr) {
        return TContaPagarVorn::Save();
    }
    // The acting user is the run's: the document alone carries its user.
    std::string anterior = std::exchange(UsuarioAtual->Nome, FUsuarioOrigem);
    // The name is put back on both ways out, since UsuarioAtual is shared by the whole run. Left
    // in place, it would give the records that follow this document's user.
    try {
        bool gravou = TContaPagarVorn::Save();
        // Restored before returning and not after the try, so the result of the save can be passed
        // on directly.
        UsuarioAtual->Nome = std::move(anterior);
        return gravou;
    } catch (...) {
        UsuarioAtual->Nome = std::move(anterior);
        // The failure still reaches the caller unchanged; the catch is there to restore the name.
        throw;
    }
}

}  // namespace UDriverVorn
