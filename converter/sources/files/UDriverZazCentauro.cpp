/*
 * Runs the import of a Firebird source into the target: it opens the source, pairs each import
 * with its reader and query, and registers the steps that run around the imports. Queries that
 * depend on the chosen source company are built by methods on demand, while the others are
 * constants. Product and object imports are preceded by direct copies of their lookup tables.
 * Service and sales orders share a stricter sequence: check the trigger right, make sure a
 * register and an open period exist, switch the stock triggers off, import, switch them on again.
 * A start also switches on triggers that an interrupted run left off.
 */
#include "converter/sources/files/UDriverZazCentauro.h"

#include "converter/engine/UGatilhosDesligados.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportNotasEntrada.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportPedidos.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapeamento.h"
#include "converter/engine/UOrdemServicoTiposVorn.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/files/UClienteZazCentauro.h"
#include "converter/sources/files/UComissionadosZazCentauro.h"
#include "converter/sources/files/UContaPagarZazCentauro.h"
#include "converter/sources/files/UContaReceberZazCentauro.h"
#include "converter/sources/files/UFornecedorZazCentauro.h"
#include "converter/sources/files/UNotaEntradaZazCentauro.h"
#include "converter/sources/files/UObjetosZazCentauro.h"
#include "converter/sources/files/UOrdemServicoZazCentauro.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UPedidoVendaZazCentauro.h"
#include "converter/sources/files/UProdutoZazCentauro.h"
#include "domain/finance/UPeriodoFinanceiro.h"
#include "domain/finance/URegistradoraAtiva.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DateTime.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/SqlExpr.h"

#include <string>

const char* const TDriverZazCentauro::Filtro = "Zaz Firebird database|*.zaz";

const char* const TDriverZazCentauro::SQLFornecedores = "SELECT * FROM TPagFornecedor";

// Reads products, not invoices: the rows come from the product table. The test on p2.Ativo sits in
// the WHERE, so a product without a row for company 1 has a null there and drops out, despite the
// LEFT JOIN.
const char* const TDriverZazCentauro::SQLNotasEntrada =
    "SELECT p1.* FROM TEstProdutoGeral p1 LEFT JOIN TEstProduto p2 ON p2.Produto = p1.Codigo AND p2.Empresa = 1 "
    "Where p2.Ativo = 'S' ORDER BY p1.Codigo ";

const char* const TDriverZazCentauro::SQLObjetos = "SELECT * FROM TORDOBJETO";

// Operation types 1, 2 and 30 do not overlap with the 27 that SQLOrdensServicoZaz reads, so no
// order comes in through both imports. Orders without a DataEFE are left out, and so are those
// with a null Cliente, since a comparison with null is not true in SQL.
const char* const TDriverZazCentauro::SQLPedidosVenda =
    "SELECT Ped.EMPRESA ,Ped.CODIGO ,Ped.CONSUMIDOR ,Ped.CLIENTE ,Ped.CLIENTENOME ,Ped.DATA ,Ped.HORA ,Ped.DATAEFE "
    ",Ped.HORAEFE ,Ped.TIPOOPERACAO ,Ped.VENDEDOR ,Ped.VALORBRUTO ,Ped.PERCDESC ,Ped.VALORDESCONTO ,Ped.VALORLIQUIDO "
    ",Ped.STATUS ,Ped.USUARIO ,Ped.OBSERVACAO FROM TVENPEDIDO Ped WHERE Ped.TipoOperacao in (1, 2, 30) AND "
    "Ped.Cliente <> '88888' AND Ped.Cliente <> '99999' AND Ped.DataEFE IS NOT NULL AND ped.Empresa = 1 ORDER BY "
    "PED.CODIGO ASC";

namespace {

// The source company the screen's option names, as the queries write it.
std::string empresa() { return std::to_string(IdEmpresaOrigem); }

// The opening date of the period opened after the sales orders.
TDateTime aberturaPeriodo() { return SysUtils::EncodeDate(1985, 8, 22); }

// The cast is unchecked, so the driver passed in must be a TDriverZazCentauro. That holds for the
// lambdas below, which sit in the table this driver registers for itself.
TDriverZazCentauro& zaz(TDriver& driver) { return static_cast<TDriverZazCentauro&>(driver); }

// The target's group kinds of the source's 'S' and of its resale groups.
constexpr int kTipoServico = 3;
// These two kinds must agree with the numbers the DECODE in CopiaGruposZaz writes as IdTipo: 'S'
// gives 3, 'R' gives 1.
constexpr int kTipoRevenda = 1;

}  // namespace

TDriverZazCentauro::TDriverZazCentauro() = default;

// Takes down what other objects may still reach before the members are destroyed: the
// implementations, the base's pointer to the connection, and the global active register.
TDriverZazCentauro::~TDriverZazCentauro() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    Conexao = nullptr;
    // The global is cleared only when it points at this driver's own register, which dies with the
    // driver and would leave it dangling. A register set by someone else stays active.
    if (FRegistradora && RegistradoraAtiva == FRegistradora.get()) {
        RegistradoraAtiva = nullptr;
    }
}

// One list serves both the check of the right and the switching off, so the check covers exactly
// the triggers that will be touched. All of them are on TESTPRODUTOMOVIMENTO, the table
// EncerraPedidosZaz names in its warning; a trigger of another table added here would need that
// text changed too.
const std::vector<std::string_view>& TDriverZazCentauro::GatilhosEstoque() {
    static const std::vector<std::string_view> gatilhos{
        "TESTPRODUTOMOVIMENTO_ALL_AF", "TESTPRODUTOMOVIMENTO_ALL_AF_01", "TESTPRODUTOMOVIMENTO_ALL_AF_02",
        "TESTPRODUTOMOVIMENTO_ALL_BE", "TESTPRODUTOMOVIMENTO_DEL_BE",
    };
    return gatilhos;
}

void TDriverZazCentauro::Inicializar() {
    // Comes before the source is opened, so the target gets its stock triggers back even if
    // opening the source then fails.
    ReligaGatilhosDeixados();
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    // FConexao keeps the ownership; Conexao is a plain pointer to the same connection, which is
    // why the destructor resets it.
    Conexao = FConexao.get();
    // The table is static and so is built once per program run. Queries that carry the company are
    // therefore given as lambdas with an empty text: they read IdEmpresaOrigem when called, where
    // a text stored here would keep the company of the first start.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorZazCentauro::ClassInfo(), SQLFornecedores},
        {TImportProdutos::ClassInfo(), TProdutoZazCentauro::ClassInfo(), {},
         [](TDriver& d) { return zaz(d).SQLProdutosZaz(); }},
        {TImportNotasEntrada::ClassInfo(), TNotaEntradaZazCentauro::ClassInfo(), SQLNotasEntrada},
        {TImportClientes::ClassInfo(), TClienteZazCentauro::ClassInfo(), {},
         [](TDriver& d) { return zaz(d).SQLClientesZaz(); }},
        {TImportReceber::ClassInfo(), TContaReceberZazCentauro::ClassInfo(), {},
         [](TDriver& d) { return zaz(d).SQLReceberZaz(); }},
        {TImportPagar::ClassInfo(), TContaPagarZazCentauro::ClassInfo(), {},
         [](TDriver& d) { return zaz(d).SQLPagarZaz(); }},
        {TImportComissionado::ClassInfo(), TComissionadosZazCentauro::ClassInfo(), {},
         [](TDriver& d) { return zaz(d).SQLComissionadosZaz(); }},
        {TImportObjetos::ClassInfo(), TObjetosZazCentauro::ClassInfo(), SQLObjetos},
        {TImportOrdemServico::ClassInfo(), TOrdemServicoZazCentauro::ClassInfo(), {},
         [](TDriver& d) { return zaz(d).SQLOrdensServicoZaz(); }},
        {TImportPedidoVenda::ClassInfo(), TPedidoVendaZazCentauro::ClassInfo(), SQLPedidosVenda},
    };
    AdicionaImportacoes(importacoes);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverZazCentauro::CopiaMarcasZaz, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverZazCentauro::CopiaGruposZaz, this);
    RegistraProcedimentoAntes(TImportOrdemServico::ClassInfo(), &TDriverZazCentauro::PreparaOrdensServicoZaz, this);
    RegistraProcedimentoDepois(TImportOrdemServico::ClassInfo(), &TDriverZazCentauro::FinalizaPedidosZaz, this);
    // The closing step is registered besides the post-step so that the triggers also come back
    // when an import ends without reaching the latter. After a normal end both run, so Religa has
    // to tolerate a second call with nothing left to switch on.
    RegistraProcedimentoAoEncerrar(TImportOrdemServico::ClassInfo(), &TDriverZazCentauro::EncerraPedidosZaz, this);
    RegistraProcedimentoAntes(TImportPedidoVenda::ClassInfo(), &TDriverZazCentauro::PreparaPedidosZaz, this);
    RegistraProcedimentoDepois(TImportPedidoVenda::ClassInfo(), &TDriverZazCentauro::FinalizaPedidosZaz, this);
    RegistraProcedimentoAoEncerrar(TImportPedidoVenda::ClassInfo(), &TDriverZazCentauro::EncerraPedidosZaz, this);
    RegistraProcedimentoAntes(TImportObjetos::ClassInfo(), &TDriverZazCentauro::CopiaMarcasObjetoZaz, this);
    RegistraProcedimentoAntes(TImportObjetos::ClassInfo(), &TDriverZazCentauro::CopiaModelosObjetoZaz, this);
}

// The filter on p2.Ativo limits the result to products that are active in the chosen company; a
// product with no row for that company is left out.
std::string TDriverZazCentauro::SQLProdutosZaz() {
    return "SELECT p1.*, p1.*, p2.Grupo, p2.SubGrupo, p2.UltEntradaQtde, p2.UltEntradaData, p2.CustoReposicao, "
           "p2.PrSugerido, p2.EstDisponivel FROM TEstProdutoGeral p1 LEFT JOIN TEstProduto p2 ON p2.Produto = "
           "p1.Codigo AND p2.Empresa = " +
           empresa() + " Where p2.Ativo = 'S' ORDER BY p1.Codigo ";
}

std::string TDriverZazCentauro::SQLClientesZaz() {
    return "SELECT c1.* FROM TRecClienteGeral c1 JOIN TRecCliente c2 ON c2.Codigo = c1.Codigo AND c2.Empresa = " +
           empresa() + "ORDER BY c1.Codigo ";
}

// Gives one row per open instalment, with the document's fields repeated on each, and the ordering
// keeps the instalments of a document together. ValorBaixado is what has been settled so far: an
// instalment of 100 with 30 pending gives 70. A renegotiation number of zero counts the same as
// null, and instalments with any other number are left out.
std::string TDriverZazCentauro::SQLReceberZaz() {
    return "SELECT Dct.Empresa, Dct.Tipo, Dct.Cliente, Dct.Documento, Dct.DocumentoOrigem, Dct.Observacao, "
           "Dct.Emissao, Dct.Valor, Dct.QtdParcela, Dct.Origem, Par.Portador, Par.Vencimento, Par.UltimoRecebimento, "
           "Par.IdRenegociacao, Par.DataBaixa, Par.Valor ValorParcela, Par.ValorPendente, Par.Valor - "
           "Par.ValorPendente AS ValorBaixado, Par.JurosAcumulado, Par.Data_Programada FROM TRecDocumento Dct JOIN "
           "TRecParcela Par ON Par.Empresa = Dct.Empresa AND Par.Cliente = Dct.Cliente AND Par.Tipo = Dct.Tipo AND "
           "Par.Documento = Dct.Documento WHERE Par.ValorPendente>0 AND ((par.idrenegociacao=0) OR "
           "(par.idrenegociacao is NULL)) AND Par.Empresa=" +
           empresa() + " ORDER BY Dct.Empresa, Dct.Cliente, Dct.Tipo, Dct.Documento, Par.Parcela ";
}

// Gives one row per document, unlike the receivables. The join to the instalments only selects
// documents with something pending, and DISTINCT folds the repeats: three open instalments still
// give one row, and a fully paid document gives none.
std::string TDriverZazCentauro::SQLPagarZaz() {
    return "SELECT DISTINCT d.Empresa, d.Fornecedor, d.Tipo, d.Documento, d.Emissao, d.Valor, d.QtdParcela, "
           "d.Complemento, d.Origem, d.Usuario, f.Nome, f.Fantasia FROM TPagParcela p INNER JOIN TPagDocumento d ON "
           "d.Empresa=p.Empresa AND d.Fornecedor=p.Fornecedor AND d.Tipo=p.Tipo AND d.Documento=p.Documento INNER "
           "JOIN TPagFornecedor f ON f.codigo=d.Fornecedor WHERE p.ValorPendente > 0 AND p.Empresa = " +
           empresa() + " ORDER BY Empresa, Fornecedor, Tipo, Documento ";
}

std::string TDriverZazCentauro::SQLComissionadosZaz() {
    return "SELECT * FROM TVenVendedor WHERE Empresa=" + empresa();
}

// The object and the observation are LEFT JOINs, so an order without them is still read.
// Concatenation with null gives null in Firebird, so DescricaoObjeto comes out null when the order
// has no object or the object has no Vei_Placa.
std::string TDriverZazCentauro::SQLOrdensServicoZaz() {
    return "SELECT Ped.EMPRESA ,Ped.CODIGO ,Ped.CONSUMIDOR ,Ped.CLIENTE ,Ped.CLIENTENOME ,Ped.DATA ,Ped.HORA "
           ",Ped.DATAEFE ,Ped.HORAEFE ,Ped.TIPOOPERACAO ,Ped.VENDEDOR ,Ped.VALORBRUTO ,Ped.PERCDESC "
           ",Ped.VALORDESCONTO ,Ped.VALORLIQUIDO ,Ped.ENTRADA ,Ped.STATUS ,Ped.USUARIO ,Ped.IDORDEMSERVICO "
           ",Ped.TIPOVENDA ,Ped.OBSERVACAO ,Ped.IDTROCAOLEO ,Ped.TIPOPEDIDO ,Ped.IDPRISMA ,Ped.IDOBJETO "
           ",Ped.DescricaoObjeto || ' - PLACA: ' || obj.Vei_Placa AS DescricaoObjeto ,Ped.KM "
           ",Ped.STATUSORDEMSERVICO ,Ped.MECANICO ,Ped.ORDEMPEDIDO ,Ped.DATASAIDA ,Ped.AJUSTECOMISSAO "
           ",Ped.DATAFECHAMENTO ,Ped.HORAFECHAMENTO ,Ped.IDSITUACAO ,Ped.DEFEITO ,Obs.observacao_os FROM tvenpedido "
           "Ped LEFT JOIN TVenObservacaoPedido Obs ON Ped.Codigo = Obs.Pedido LEFT JOIN TORDOBJETO obj ON obj.Codigo "
           "= ped.IdObjeto WHERE TipoOperacao = 27 AND ped.Empresa=" +
           empresa() + " ";
}

// The first argument of Mapeia is an expression on the source, the second the target column. The
// inner quotes make 'IMPORTACAO' an SQL literal, so every copied row gets that text as its
// Usuario.
void TDriverZazCentauro::CopiaMarcasZaz(TSourceConnection* origem, TSQLConnection* destino) {
    TMapeamento mapeamento("TEstMarca", "TEstMarca");
    mapeamento.Mapeia("Codigo", "IdMarca");
    mapeamento.Mapeia("Descricao", "Descricao");
    mapeamento.Mapeia("'IMPORTACAO'", "Usuario");
    CopiaPorMapeamento(*origem, *destino, mapeamento);
}

// Copies the product groups and then their subgroups, which refer to a group through IdGrupo. The
// aliases in both queries carry the target's column names.
void TDriverZazCentauro::CopiaGruposZaz(TSourceConnection* origem, TSQLConnection* destino) {
    // A service group ('S') makes its products services, as the groups
    // import makes a group of the service kind: their items then earn the
    // sellers' service rates.
    const std::string tipoProduto = "DECODE(g.Tipo, 'S', " +
                                    std::to_string(UGrupoProdutoVorn::TipoProdutoDoTipo(kTipoServico)) + ", " +
                                    std::to_string(UGrupoProdutoVorn::TipoProdutoDoTipo(kTipoRevenda)) + ")";
    // A group type other than 'R', 'C' or 'S', null included, falls to the defaults and becomes a
    // resale group: IdTipo 1, Tipo 'REV'. A 'C' group gets IdTipo 2 and 'CON', but its
    // Tipo_Produto is that of resale, because tipoProduto singles out just 'S'.
    CopiaPorSQL(*origem, *destino,
                "SELECT g.Codigo AS IdGrupo, g.Descricao, 'IMPORTACAO' AS Usuario, DECODE(g.Tipo, 'R', 1, 'C', 2, "
                "'S', 3, 1) AS IdTipo, DECODE(g.Tipo, 'R', 'REV', 'C', 'CON', 'S', 'SER', 'REV') AS Tipo, " +
                    tipoProduto + " AS Tipo_Produto FROM TEstGrupo g WHERE g.Empresa=" + empresa() + " ",
                "TEstGrupo");
    CopiaPorSQL(*origem, *destino,
                "SELECT CAST(sg.Grupo AS INTEGER) || CAST(sg.SubGrupo AS INTEGER) AS IdSubGrupo, sg.Grupo AS IdGrupo, "
                "sg.Descricao, 'IMPORTACAO' AS Usuario FROM TEstSubGrupo sg WHERE EMPRESA=" +
                    empresa(),
                "TEstSubGrupo");
}

// Returns the active register if there is one, whoever set it. Otherwise it creates the driver's
// own on first need and makes it the active one, so later calls return through the first test. The
// destructor undoes this.
TRegistradoraAtiva& TDriverZazCentauro::Registradora() {
    if (RegistradoraAtiva != nullptr) {
        return *RegistradoraAtiva;
    }
    if (!FRegistradora) {
        FRegistradora = TRegistradoraAtiva::Create();
        // The register the program's start loads.
        FRegistradora->Load(1);
    }
    // The orders' financial records take their period from the active
    // register: the driver's own is it while the driver lives.
    RegistradoraAtiva = FRegistradora.get();
    return *FRegistradora;
}

// Sales orders restart the register before the import; service orders, below, go on with it as it
// stands.
void TDriverZazCentauro::PreparaPedidosZaz(TSourceConnection*, TSQLConnection* destino) {
    PreparaOrdens(*destino, true);
}

void TDriverZazCentauro::PreparaOrdensServicoZaz(TSourceConnection*, TSQLConnection* destino) {
    PreparaOrdens(*destino, false);
}

// Shared preparation of both order imports. The triggers go off last, so a failure in the register
// or the period ends the step with the stock triggers still on.
void TDriverZazCentauro::PreparaOrdens(TSQLConnection& destino, bool reiniciaRegistradora) {
    // A login that may not switch the triggers is told so before the
    // register or the target changes.
    UGatilhosDesligados::ConfereDireito(destino, GatilhosEstoque());
    if (reiniciaRegistradora) {
        // Starting afresh clears the register too: it is loaded again, so
        // that the orders' period is the register's.
        TRegistradoraAtiva& registradora = Registradora();
        // The number is saved first because Reinicia clears the register, and the reload needs it.
        const int idRegistradora = registradora.IdRegistradora;
        registradora.Reinicia();
        registradora.Load(idRegistradora);
    }
    PeriodoDasOrdens();
    UGatilhosDesligados::Desliga(destino, GatilhosEstoque());
}

// Leaves the register with an open period for the orders, either found or newly opened. The
// opening date is a fixed one, 22 August 1985, and the same value is used for searching and for
// opening; changing it would make the periods of earlier runs impossible to find again.
void TDriverZazCentauro::PeriodoDasOrdens() {
    TRegistradoraAtiva& registradora = Registradora();
    TPeriodoFinanceiro& periodo = registradora.Periodo();
    // The period an earlier run opened is the orders' again: runs do not
    // pile up open periods on the register.
    if (periodo.LocalizaAberto(registradora.IdRegistradora, aberturaPeriodo())) {
        return;
    }
    // The register's number must be set before Abre, which is given just the user and the date.
    // Without a current user the period is opened under user 0.
    periodo.SetIdRegistradora(registradora.IdRegistradora);
    if (!periodo.Abre(UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0, aberturaPeriodo())) {
        // Throwing here stops the preparation before PreparaOrdens reaches the triggers.
        throw DovException("Não foi possível abrir o período financeiro: " + periodo.ErrorList().GetText());
    }
}

// Religa takes no list of triggers: it goes by the note kept in the target. An error here is
// passed on without a warning, which is left to EncerraPedidosZaz.
void TDriverZazCentauro::FinalizaPedidosZaz(TSourceConnection*, TSQLConnection* destino) {
    UGatilhosDesligados::Religa(*destino);
}

void TDriverZazCentauro::EncerraPedidosZaz(TSourceConnection*, TSQLConnection* destino) {
    try {
        UGatilhosDesligados::Religa(*destino);
    } catch (const std::exception& e) {
        // The stock bookkeeping of the target stays off until they are on
        // again: the technician must know now, not at the next start.
        const std::vector<std::string> desligados = UGatilhosDesligados::Anotados(*destino);
        // The names come from the note in the target, so the message lists the triggers still
        // recorded as off rather than the whole of GatilhosEstoque.
        Avisa("Não foi possível religar ao final da importação os gatilhos de estoque " +
              JoinStrings(desligados, ", ") +
              " da tabela TESTPRODUTOMOVIMENTO do banco de destino, que continuam desligados: o estoque não "
              "acompanha as movimentações enquanto isso. Inicie de novo o driver a partir desta mesma pasta, que "
              "os religa, ou execute no banco de destino ALTER TRIGGER <nome> ACTIVE para cada um. Erro: " +
              e.what());
        // The error goes on to the caller after the warning, so the failure is not mistaken for a
        // normal end.
        throw;
    }
}

// Recovers from a run that died between switching the triggers off and on. Without a connected
// target it does nothing, and it warns only when something was switched on or the attempt failed.
void TDriverZazCentauro::ReligaGatilhosDeixados() {
    if (CurrentConnection == nullptr || !CurrentConnection->Connected()) {
        return;
    }
    // Unlike EncerraPedidosZaz, this handler does not throw again: a failure is reported and
    // Inicializar goes on to open the source.
    try {
        std::vector<std::string> religados = UGatilhosDesligados::Religa(*CurrentConnection);
        if (!religados.empty()) {
            Avisa("Uma importação de ordens de serviço ou pedidos de venda interrompida deixou desligados gatilhos "
                  "de estoque do banco de destino. Foram religados: " +
                  JoinStrings(religados, ", ") + ".");
        }
    } catch (const Exception& e) {
        // The note stays for the next start; the technician must know the
        // stock bookkeeping is off meanwhile.
        Avisa("Não foi possível religar os gatilhos de estoque que uma importação de ordens de serviço ou pedidos "
              "de venda interrompida deixou desligados no banco de destino: " +
              e.Message());
    }
}

void TDriverZazCentauro::CopiaMarcasObjetoZaz(TSourceConnection* origem, TSQLConnection* destino) {
    TMapeamento mapeamento("TOrdMarca", "TOrdemMarca");
    mapeamento.Mapeia("CodigoMarca", "IdMarca");
    mapeamento.Mapeia("DescricaoMarca", "Descricao");
    // The user's number is turned into text and stands where a source column would, as a constant
    // for every row; it is 0 when there is no current user.
    mapeamento.Mapeia(std::to_string(UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0), "IdUsuario");
    CopiaPorMapeamento(*origem, *destino, mapeamento);
}

// The target's models are cleared before the copy, so the source's numbers, which are kept as
// IdModelo, do not meet rows already there. Each model also keeps the source number of its brand,
// the same one CopiaMarcasObjetoZaz writes as IdMarca, so the two mappings must go on using
// CodigoMarca alike.
void TDriverZazCentauro::CopiaModelosObjetoZaz(TSourceConnection* origem, TSQLConnection* destino) {
    UOrdemServicoTiposVorn::LimpaModelosOS(*destino);
    TMapeamento mapeamento("TOrdModelo", "TOrdemModelo");
    mapeamento.Mapeia("CodigoModelo", "IdModelo");
    mapeamento.Mapeia("CodigoMarca", "IdMarca");
    mapeamento.Mapeia("DescricaoModelo", "Descricao");
    mapeamento.Mapeia(std::to_string(UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0), "IdUsuario");
    CopiaPorMapeamento(*origem, *destino, mapeamento);
}
