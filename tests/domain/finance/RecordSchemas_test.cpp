// Every record's table and columns against the target schema fixture: the
// declared schemas, and the column lists the writers still type by hand into
// the query builder (found in the sources, where each column is named once).
// A misspelt column fails here, not at a customer's first row.

#include "domain/finance/UAdquirente.h"
#include "domain/finance/UBandeiraCartao.h"
#include "domain/finance/UBanco.h"
#include "domain/finance/UCobrancaBancaria.h"
#include "domain/finance/UContaFinanceira.h"
#include "domain/finance/UIndiceCotacao.h"
#include "domain/finance/UOperacaoFinanceira.h"
#include "domain/finance/UOrigemDocumento.h"
#include "domain/finance/UCentroCusto.h"
#include "domain/finance/UCentroCustoPredefinido.h"
#include "domain/finance/ULancamentoCentroCusto.h"
#include "domain/finance/UPatrimonio.h"
#include "domain/finance/ULocacaoPrecos.h"
#include "domain/orders/ULocacao.h"
#include "domain/finance/UVeiculo.h"
#include "domain/finance/UPeriodoFinanceiro.h"
#include "domain/finance/URemessaBancaria.h"
#include "domain/finance/UTipoDocumento.h"
#include "domain/finance/UPixPSP.h"
#include "domain/finance/UTransacaoPix.h"
#include "domain/finance/URegistradora.h"
#include "domain/finance/UTipoDespesa.h"
#include "domain/masterdata/UAtributoGrade.h"
#include "domain/masterdata/UComposicaoProduto.h"
#include "domain/masterdata/UInventario.h"
#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UCargaOperacional.h"
#include "domain/masterdata/UComissaoProduto.h"
#include "domain/masterdata/UNumerosSerieProduto.h"
#include "domain/masterdata/USaborProduto.h"
#include "domain/masterdata/UClasseProduto.h"
#include "domain/masterdata/UFotos.h"
#include "domain/masterdata/UGradeDeComissao.h"
#include "domain/masterdata/UInfoNutricionais.h"
#include "domain/masterdata/UPISCOFINS.h"
#include "domain/masterdata/USubGrupoProduto.h"
#include "domain/masterdata/UCFOP.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UCobrancaCliente.h"
#include "domain/masterdata/UComplementoProduto.h"
#include "domain/masterdata/UContribuinte.h"
#include "domain/masterdata/UDFeVeiculoNovo.h"
#include "domain/masterdata/UEmpresa.h"
#include "domain/masterdata/UGrupoProduto.h"
#include "domain/masterdata/UEventoColaborador.h"
#include "domain/masterdata/UFornecedor.h"
#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/UIPI.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UNaturezaTributacao.h"
#include "domain/masterdata/UCustos.h"
#include "domain/masterdata/UEmbalagem.h"
#include "domain/masterdata/UProduto.h"
#include "domain/masterdata/UEmpresa.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/ULoteProduto.h"
#include "domain/masterdata/UMovimentoLote.h"
#include "domain/masterdata/UMovimentoProduto.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UPrecosDiferenciados.h"
#include "domain/masterdata/UPromocaoProduto.h"
#include "domain/masterdata/UTributacaoItem.h"
#include "domain/orders/UComissoesDoItem.h"
#include "domain/orders/UCondicaoPagto.h"
#include "domain/orders/UConsumidor.h"
#include "domain/orders/UEntrega.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedido.h"
#include "domain/orders/UPedidoVenda.h"
#include "domain/orders/USolicitacaoCompra.h"
#include "domain/orders/URecebimentoPedido.h"
#include "domain/orders/UItemPedidoDefensivo.h"
#include "domain/purchasing/UMedicamento.h"
#include "domain/purchasing/UOperacaoNotaEntrada.h"
#include "domain/purchasing/UProfissionalSaude.h"
#include "foundation/DovStrUtils.h"
#include "foundation/DovTableDefinitions.h"
#include "foundation/DovTableRecord.h"
#include "foundation/UUsuario.h"
#include "platform/SysUtils.h"
#include "tests/support/TargetDatabase.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/UBaixaDeContaReceber.h"
#include "domain/finance/UContaPagar.h"
#include "domain/finance/UContaReceber.h"
#include "domain/finance/UFormaRegistro.h"
#include "domain/finance/UTransacaoFinanceira.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One schema to check, with what the schema itself does not say about its key and its source.
// Problems puts OwnerKey in the place of the key columns a detail schema leaves out, and takes a
// shorter path as soon as ReadBy is not empty. Name is a label for the failure message and is not
// looked up anywhere.
struct TDeclaredSchema {
    const char* Name;
    // Not owned: the entry keeps the address of the object Schema() returns by reference, or of a
    // local copy in the test that breaks schemas on purpose. Either has to outlive the entry.
    const TTableSchema* Schema;
    // A detail row's key is its owner's: the column the detail table is keyed by.
    const char* OwnerKey = nullptr;
    // A set of columns without a table of its own (the address): the
    // owners' relations it is read from.
    std::vector<std::string> ReadBy = {};
};

// Every declared schema, in one place: a record moved onto declared columns
// is added here.
std::vector<TDeclaredSchema> AllSchemas() {
    // The first test walks this list and nothing else, so a schema left out of it goes unchecked
    // there. A record with two schemas has one entry for each, told apart by the label, as
    // "TLinhaGradeComissao por classe" and "TLinhaGradeComissao por produto" are.
    return {
        {"TPais", &TPais::Schema()},
        {"TContaReceber", &TContaReceber::Schema()},
        {"TParcelaReceber", &TParcelaReceber::Schema()},
        {"TBaixaDeContaReceber", &TBaixaDeContaReceber::Schema()},
        {"TEndereco", &TEndereco::Schema(), nullptr, {"TGerEmpresa", "VCliente", "TRecClienteEndereco"}},
        {"TUnidadeFederativa", &TUnidadeFederativa::Schema()},
        {"TCidade", &TCidade::Schema()},
        {"TEmpresa", &TEmpresa::Schema()},
        {"TCliente", &TCliente::Schema()},
        {"TLinhaClienteEmpresa", &TLinhaClienteEmpresa::Schema()},
        {"TLinhaEnderecoCliente", &TLinhaEnderecoCliente::Schema()},
        {"TPessoaFisica", &TPessoaFisica::Schema(), "IdPessoa"},
        {"TContribuinte", &TContribuinte::Schema(), "IdPessoa"},
        {"TCobrancaCliente", &TCobrancaCliente::Schema(), "IdPessoa"},
        {"TUsuario", &TUsuario::Schema()},
        {"TRegistradora", &TRegistradora::Schema()},
        {"TPeriodoFinanceiro", &TPeriodoFinanceiro::Schema()},
        {"TPSP", &TPSP::Schema()},
        {"TTransacaoPix", &TTransacaoPix::Schema()},
        {"TRecebimentoPix", &TRecebimentoPix::Schema()},
        {"TPrecoDiferenciado", &TPrecoDiferenciado::Schema()},
        {"TPromocaoProduto", &TPromocaoProduto::Schema()},
        {"TTributacaoItem", &TTributacaoItem::Schema()},
        {"TGrupoICMS", &TGrupoICMS::Schema()},
        {"TAliquotasICMS", &TAliquotasICMS::Schema()},
        {"TIPI", &TIPI::Schema()},
        {"TNCM", &TNCM::Schema()},
        {"TCEST", &TCEST::Schema()},
        {"TCFOP", &TCFOP::Schema()},
        {"TGrupoProduto", &TGrupoProduto::Schema()},
        {"TEventoColaborador", &TEventoColaborador::Schema()},
        {"TDFeVeiculoNovo", &TDFeVeiculoNovo::Schema()},
        {"TFornecedor", &TFornecedor::Schema()},
        {"TProdutoFornecedor", &TProdutoFornecedor::Schema()},
        {"TLinhaNaturezaTributacao", &TLinhaNaturezaTributacao::Schema()},
        {"TNaturezaOperacao", &TNaturezaOperacao::Schema()},
        {"TTipoDeOperacao", &TTipoDeOperacao::Schema()},
        {"TTributacaoOperacao", &TTributacaoOperacao::Schema()},
        {"TNaturezaOperacaoEnt", &TNaturezaOperacaoEnt::Schema()},
        {"TTributacaoEntrada", &TTributacaoEntrada::Schema()},
        {"TMedicamento", &TMedicamento::Schema()},
        {"TPrincipioAtivo", &TPrincipioAtivo::Schema()},
        {"TProfissionalSaude", &TProfissionalSaude::Schema()},
        {"TComplementoProduto", &TComplementoProduto::Schema()},
        {"TGrupoComplemento", &TGrupoComplemento::Schema()},
        {"TCustos", &TCustos::Schema()},
        {"TMovimentoLote", &TMovimentoLote::Schema()},
        {"TLoteProduto", &TLoteProduto::Schema()},
        {"TEmbalagem", &TEmbalagem::Schema()},
        {"TProduto", &TProduto::Schema()},
        {"TEstoque", &TEstoque::Schema()},
        {"TMovimentoProduto", &TMovimentoProduto::Schema()},
        {"TBandeiraCartao", &TBandeiraCartao::Schema()},
        {"TAdquirente", &TAdquirente::Schema()},
        {"TBandeiraAdquirente", &TBandeiraAdquirente::Schema()},
        {"TBanco", &TBanco::Schema()},
        {"TContaFinanceira", &TContaFinanceira::Schema()},
        {"TOperacaoFinanceira", &TOperacaoFinanceira::Schema()},
        {"TTipoDocumento", &TTipoDocumento::Schema()},
        {"TOrigemDocumento", &TOrigemDocumento::Schema()},
        {"TIndiceCotacao", &TIndiceCotacao::Schema()},
        {"TCobrancaBancaria", &TCobrancaBancaria::Schema()},
        {"TOcorrenciaRemessa", &TOcorrenciaRemessa::Schema()},
        {"TCentroCusto", &TCentroCusto::Schema()},
        {"TCustoPreDefinido", &TCustoPreDefinido::Schema()},
        {"TTipoDeDespesa", &TTipoDeDespesa::Schema()},
        {"TLancamentoCentroCusto", &TLancamentoCentroCusto::Schema()},
        {"TPatrimonio", &TPatrimonio::Schema()},
        {"TPrecoLocacao", &TPrecoLocacao::Schema()},
        {"TLocacao", &TLocacao::Schema()},
        {"TItemLocacao", &TItemLocacao::Schema()},
        {"TVeiculo", &UVeiculo::TVeiculo::Schema()},
        {"TVeiculoCompra", &TVeiculoCompra::Schema()},
        {"TVeiculoVenda", &TVeiculoVenda::Schema()},
        {"TVeiculoSeguro", &TVeiculoSeguro::Schema()},
        {"TVeiculoMontadora", &TVeiculoMontadora::Schema()},
        {"TVeiculoModelo", &TVeiculoModelo::Schema()},
        {"TClasseProduto", &TClasseProduto::Schema()},
        {"TSubGrupoProduto", &TSubGrupoProduto::Schema()},
        {"TLinhaGradeComissao por classe", &TLinhaGradeComissao::SchemaPorClasse()},
        {"TLinhaGradeComissao por produto", &TLinhaGradeComissao::SchemaPorProduto()},
        {"TLinhaFoto", &TLinhaFoto::Schema()},
        {"TInfoNutricionais", &TInfoNutricionais::Schema()},
        {"TGrupoPisCofins", &TGrupoPisCofins::Schema()},
        {"TAtributoGrade", &TAtributoGrade::Schema()},
        {"TAtributoValor", &TAtributoValor::Schema()},
        {"TCargaOperacional", &TCargaOperacional::Schema()},
        {"TDespesaOperacional", &TDespesaOperacional::Schema()},
        {"TLinhaCargaDespesa", &TLinhaCargaDespesa::Schema()},
        {"TComissaoProduto", &TComissaoProduto::Schema()},
        {"TSabor", &TSabor::Schema()},
        {"TLinhaProdutoSabor", &TLinhaProdutoSabor::Schema()},
        {"TLinhaNumeroSerie", &TLinhaNumeroSerie::Schema()},
        {"TProdutoComponente", &TProdutoComponente::Schema()},
        {"TInventario", &TInventario::Schema()},
        {"TCheque", &TCheque::Schema()},
        {"TChqMovimentoTipo", &TChqMovimentoTipo::Schema()},
        {"TCondicaoPagto", &TCondicaoPagto::Schema()},
        {"TCondicaoParcela por dias", &TCondicaoPagto::SchemaParcelasPorDias()},
        {"TCondicaoParcela por periodo", &TCondicaoPagto::SchemaParcelasPorPeriodo()},
        {"TEnderecoEntrega", &TEnderecoEntrega::SchemaGravacao()},
        {"TConsumidor", &TConsumidor::Schema()},
        {"TItemPedido", &TItemPedido::Schema()},
        {"TPedido", &TPedido::Schema()},
        {"TComissoesDoItem", &TComissoesDoItem::SchemaLinha()},
        {"TItemPedidoDefensivo", &TItemPedidoDefensivos::SchemaLinha()},
        {"TRecebimentoPedido forma", &TRecebimentoPedido::SchemaForma()},
        {"TPedidoVenda", &TPedidoVenda::SchemaVenda()},
    };
}

// Turns a list of names into a set that compares equal whatever the order, the case or the blanks
// around a name. "IdMarca, IdGrupo" split at the comma and the pair IdGrupo, IdMarca both become
// {"IDGRUPO", "IDMARCA"}. A repeated name collapses into one.
std::set<std::string> upper(const std::vector<std::string>& names) {
    std::set<std::string> out;
    for (const std::string& name : names) {
        out.insert(SysUtils::UpperCase(SysUtils::Trim(name)));
    }
    return out;
}

// What is wrong with a schema against the database; empty when nothing is.
std::vector<std::string> Problems(const TDeclaredSchema& declared, TSQLConnection& connection) {
    const TTableSchema& schema = *declared.Schema;
    std::vector<std::string> problems;
    // A column set without a table has no key to compare and nothing to write, so this branch
    // checks the loaded columns against each owner's relation and returns before the table checks.
    // Duplicate columns are not looked for on this path.
    if (!declared.ReadBy.empty()) {
        for (const std::string& owner : declared.ReadBy) {
            const TTable& relation = TableDefinitions.GetTable(owner, connection);
            for (const TColumnDef& column : schema.Columns) {
                // The answer does not depend on the owner, so one writing column is reported once
                // for each relation in ReadBy: three times for TEndereco.
                if (column.Writes()) {
                    problems.push_back("a column set without a table writes " + column.Name);
                }
                if (column.Loads() && !column.Is(Optional) && relation.FindField(column.Name) == nullptr) {
                    problems.push_back("loaded column missing from " + owner + ": " + column.Name);
                }
            }
        }
        return problems;
    }
    // Writes go to the table, reads come from ReadRelation(), and the two can differ: TCliente
    // loads CreditoSaldo, which its table lacks. Each column is therefore looked up in the
    // relation it is used with. The pointers are declared out here because the checks after the
    // try block need them.
    const TTable* table = nullptr;
    const TTable* relation = nullptr;
    try {
        table = &TableDefinitions.GetTable(schema.Table, connection);
        relation = &TableDefinitions.GetTable(schema.ReadRelation(), connection);
    } catch (const Exception& e) {
        // With either relation unknown the remaining checks have nothing to compare with, so this
        // one problem is the whole answer. The exception's text becomes a result, which lets the
        // caller go on to its next schema.
        return {std::string("relation: ") + e.what()};
    }
    std::set<std::string> seen;
    for (const TColumnDef& column : schema.Columns) {
        // insert() reports false in its second member when the name is already in the set. Names
        // are compared in upper case, so "Nome" and "NOME" count as one column declared twice.
        if (!seen.insert(SysUtils::UpperCase(column.Name)).second) {
            problems.push_back("column declared twice: " + column.Name);
        }
        if (column.Writes() && table->FindField(column.Name) == nullptr) {
            problems.push_back("written column missing from " + schema.Table + ": " + column.Name);
        }
        // An optional column is read where a row has it.
        if (column.Loads() && !column.Is(Optional) && relation->FindField(column.Name) == nullptr) {
            problems.push_back("loaded column missing from " + schema.ReadRelation() + ": " + column.Name);
        }
    }
    std::vector<std::string> primaryKey;
    for (const TFieldDefinition& field : table->PrimaryKey) {
        primaryKey.push_back(field.Name);
    }
    std::vector<std::string> keys;
    for (const TColumnDef* key : schema.KeyColumns()) {
        keys.push_back(key->Name);
    }
    // The owner's column stands in for the key the detail schema does not declare, and then goes
    // through the same comparison as any other key: TPessoaFisica passes when its table's primary
    // key is IdPessoa alone. A detail schema that declares key columns as well is reported, and
    // its own keys are dropped from the comparison.
    if (declared.OwnerKey != nullptr) {
        if (!keys.empty()) {
            problems.push_back("a detail's key is its owner's");
        }
        keys = {declared.OwnerKey};
    }
    // Matching columns, where a schema names them, replace the primary key as the set its key
    // columns must equal. They come as one comma-separated string, and the blanks after the commas
    // go in upper().
    std::set<std::string> expected =
        schema.Options.Matching.empty() ? upper(primaryKey) : upper(Split(schema.Options.Matching, U','));
    // Rows that are inserted and have no key columns are not found again by key, so there is
    // nothing to compare. This has to come after the owner's key is put in: a detail schema has a
    // key by then and is still compared, even when its form is Insert.
    bool rowsOnlyInserted = schema.Options.Form == TWriteForm::Insert && keys.empty();
    if (!rowsOnlyInserted && upper(keys) != expected) {
        problems.push_back("key columns are not the table's primary key or the matching columns");
    }
    return problems;
}

// --- Column lists typed by hand ----------------------------------------------

// One column a writer names by hand in a builder call (AddField, AddWhere,
// the matching columns of Start), and the table the builder was started on.
struct THandTypedColumn {
    // Counted from 1, at the receiver of the call. In a call broken over several lines that can be
    // above the line with the column's name, and a matching column carries the line of its Start.
    int Line = 0;
    std::string Function;  // the outermost function the call is in
    std::string Column;
    // The table of the builder's Start in the same function ("" when that
    // function starts no builder of this name on a table it names).
    std::string Table;
};

// The cast is needed because char may be signed: a byte above 127, as in accented text in UTF-8,
// would reach isalnum as a negative value, for which its behaviour is undefined.
bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads the builder calls of one source file. A call on a builder is
// matched to the nearest Start on the same name in the same function, the
// one before it or else the one after it (a lambda written before the
// Start it runs after); a raw statement (SetSQL) binds parameters, not
// columns, and is left out.
class THandTypedScan {
public:
    // Keeps a view, not a copy, so the text must outlive the scan. The results hold strings of
    // their own and may outlive both.
    explicit THandTypedScan(std::string_view text) : s(text) {}

    // Works in two passes, since a column's Start may stand after it: scan() first gathers the
    // events of the whole file in source order, then each column is matched against them. scan()
    // appends to events without clearing them, so one object serves one call, as in
    // HandTypedColumns.
    std::vector<THandTypedColumn> Columns() {
        scan();
        std::vector<THandTypedColumn> columns;
        for (size_t i = 0; i < events.size(); ++i) {
            const TEvent& event = events[i];
            if (event.Kind != TEvent::Column) {
                continue;
            }
            const TEvent* start = startFor(i);
            // Here startFor has found a SetSQL as the nearest match: the names added to it are
            // parameters of the statement's text, so the column is dropped and not reported with
            // an empty table.
            if (start != nullptr && start->Kind == TEvent::Raw) {
                continue;
            }
            columns.push_back({event.Line, functions[event.Scope], event.Text, start ? start->Text : ""});
        }
        return columns;
    }

private:
    // One builder call, or one column taken from it. Their order in events is their order in the
    // source, and startFor relies on it to tell what is before and what is after a column.
    struct TEvent {
        enum TKind { Start, Raw, Column } Kind;
        int Scope;
        // The receiver as written, such as "b" or "Builder()". Builders are told apart by this
        // text and the scope alone, so two spellings of the same builder do not match each other.
        std::string Receiver;
        std::string Text;  // the table of a Start ("" when not a literal), a column
        int Line;
    };

    // Gives the Start or SetSQL a column belongs to, or null when there is none or when the
    // nearest Start names no literal table. In the second case the search does not go on to an
    // older Start: a column that follows a Start on an unnamed table must not be checked against
    // the table named before it.
    const TEvent* startFor(size_t i) const {
        const TEvent& column = events[i];
        auto same = [&](const TEvent& e) {
            return e.Kind != TEvent::Column && e.Scope == column.Scope && e.Receiver == column.Receiver;
        };
        // The test takes one off j before the body runs, so the walk starts at the event just
        // before i and ends after index 0. For i = 0 the body is skipped and the unsigned index is
        // never used after it wraps.
        for (size_t j = i; j-- > 0;) {
            if (same(events[j])) {
                // && binds tighter than ?:, so null is returned for a Start with empty text and
                // the event itself otherwise. A Raw event has empty text too, but is returned,
                // because Columns must see it to leave the column out.
                return events[j].Kind == TEvent::Start && events[j].Text.empty() ? nullptr : &events[j];
            }
        }
        for (size_t j = i + 1; j < events.size(); ++j) {
            if (same(events[j])) {
                return events[j].Kind == TEvent::Start && events[j].Text.empty() ? nullptr : &events[j];
            }
        }
        return nullptr;
    }

    void skipBlanks(size_t& i) const {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    // A plain string literal at i (read past it), or nothing.
    bool literal(size_t& i, std::string& out) const {
        // Returning before i is touched lets callers try for a literal and go on from the same
        // place when there is none, for instance when the table is given by an expression.
        if (i >= s.size() || s[i] != '"') return false;
        size_t j = i + 1;
        out.clear();
        while (j < s.size() && s[j] != '"') {
            // Steps over the backslash and takes the next character as it is, so an escaped quote
            // does not end the literal. The source text "b.AddField(\"Nomee\", 1)" is read as one
            // literal, not as three pieces.
            if (s[j] == '\\') ++j;
            out += s[j++];
        }
        i = j + 1;
        return true;
    }
    // Reads the identifier characters from i on and moves i past them. The result is empty, with i
    // unmoved, when there is none at i.
    std::string identifier(size_t& i) const {
        size_t j = i;
        while (j < s.size() && identifierChar(s[j])) ++j;
        std::string word(s.substr(i, j - i));
        i = j;
        return word;
    }
    int lineAt(size_t i) const { return 1 + int(std::count(s.begin(), s.begin() + long(i), '\n')); }

    // The function a brace at i opens: the name before the first "(" of
    // the declaration in front of it.
    std::string functionName(size_t i) const {
        // lastBreak is just behind the last brace or semicolon, so this is the text of the
        // declaration in front of the brace.
        std::string_view head = s.substr(lastBreak, i - lastBreak);
        size_t paren = head.find('(');
        // No parenthesis means a type or an initialiser at file level. Its whole head serves as
        // the name, such as "struct TCase", since StartedElsewhere compares names as plain text.
        if (paren == std::string_view::npos) return std::string(SysUtils::Trim(std::string(head)));
        // From the first "(" the name is read backwards: blanks first, then identifier characters,
        // ":" and "~". "bool TMarca::Save() " gives "TMarca::Save", qualifier included and return
        // type left out. Taking the first parenthesis also keeps a constructor's initialiser list
        // out of it.
        size_t end = paren;
        while (end > 0 && std::isspace(static_cast<unsigned char>(head[end - 1]))) --end;
        size_t begin = end;
        while (begin > 0 && (identifierChar(head[begin - 1]) || head[begin - 1] == ':' || head[begin - 1] == '~')) --begin;
        return std::string(head.substr(begin, end - begin));
    }

    // A builder call at i: receiver, "." or "->", method, "(".
    bool call(size_t& i) {
        // Works on a copy of the position. Each way out then moves i past at least the receiver,
        // which is what keeps the loop in scan() advancing.
        size_t j = i;
        std::string receiver = identifier(j);
        // A builder fetched by a function without arguments keeps its parentheses in the receiver,
        // so "Builder()" on one line and "Builder()" on the next are the same name to startFor.
        if (s.compare(j, 2, "()") == 0) {
            receiver += "()";
            j += 2;
        }
        // Blanks include line ends, so a call whose "->AddField" stands on the line below its
        // receiver is still recognised.
        skipBlanks(j);
        if (s.compare(j, 1, ".") == 0) {
            ++j;
        } else if (s.compare(j, 2, "->") == 0) {
            j += 2;
        } else {
            // An ordinary word with no member access behind it. Just the word is passed over, so
            // what follows it, a brace or a string for example, is read by scan() as usual.
            i = i + receiver.size();
            return false;
        }
        skipBlanks(j);
        std::string method = identifier(j);
        skipBlanks(j);
        static const std::set<std::string> methods = {"Start", "BeginInsert", "SetSQL", "AddField", "AddWhere"};
        if (!methods.count(method) || s.compare(j, 1, "(") != 0) {
            i = j;
            return false;
        }
        ++j;
        skipBlanks(j);
        const int line = lineAt(i);
        std::string text;
        if (method == "SetSQL") {
            // The statement's text is not read here. i is left at the argument, and scan() passes
            // over the literal like any other.
            events.push_back({TEvent::Raw, scope, receiver, "", line});
        } else if (method == "Start" || method == "BeginInsert") {
            // Start takes the kind of query before the table, as in Start(qkInsert, "TEstMarca"),
            // while BeginInsert begins with the table. Once the kind and its comma are skipped,
            // both are read the same way.
            if (method == "Start") {
                identifier(j);  // the kind
                skipBlanks(j);
                if (s.compare(j, 1, ",") == 0) ++j;
                skipBlanks(j);
            }
            bool named = literal(j, text);
            // Pushed before the matching columns below, so that for each of them the nearest
            // earlier event on this receiver is this Start. A table that is not a literal is kept
            // as "", which sends the builder's columns to the registered list.
            events.push_back({TEvent::Start, scope, receiver, named ? text : "", line});
            skipBlanks(j);
            if (named && s.compare(j, 1, ",") == 0) {
                ++j;
                skipBlanks(j);
                std::string matching;
                if (literal(j, matching)) {
                    // The third argument is one string with several columns: "IdMarca, IdMarcaa"
                    // becomes two column events, with the blank after the comma trimmed off.
                    for (const std::string& column : Split(matching, U',')) {
                        events.push_back({TEvent::Column, scope, receiver, SysUtils::Trim(column), line});
                    }
                }
            }
        } else if (literal(j, text)) {
            // AddField and AddWhere arrive here, and just with a literal first argument. A name
            // taken from a variable gives no event, as there is no text to look up.
            events.push_back({TEvent::Column, scope, receiver, text, line});
        }
        // Stops behind the arguments that were read, not at the closing parenthesis, so a builder
        // call inside a value argument is still found by scan().
        i = j;
        return true;
    }

    // Goes through the text once and fills events and functions. Comments, raw strings and plain
    // strings are tested ahead of braces and identifiers, so a brace in a text does not upset the
    // nesting and a call in a comment is not taken for one.
    void scan() {
        enum TBrace { Namespace, Function, Block };
        std::vector<TBrace> braces;
        auto inFunction = [&] { return std::find(braces.begin(), braces.end(), Function) != braces.end(); };
        // Entry 0 has an empty name and stands for code outside any function, which is also the
        // value scope starts with.
        functions.assign(1, "");
        size_t i = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (s.compare(i, 2, "//") == 0) {
                size_t end = s.find('\n', i);
                i = end == std::string_view::npos ? s.size() : end;
            } else if (s.compare(i, 2, "/*") == 0) {
                size_t end = s.find("*/", i + 2);
                i = end == std::string_view::npos ? s.size() : end + 2;
            } else if (s.compare(i, 2, "R\"") == 0 && (i == 0 || !identifierChar(s[i - 1]))) {
                // The closing mark repeats the delimiter between the quote and the parenthesis:
                // R"sql( ends at )sql" and not at a quote inside the text. The branch has to come
                // before the identifiers, or the R would be read as a word and the quote after it
                // as the start of a plain literal.
                size_t open = s.find('(', i);
                std::string close = ")" + std::string(s.substr(i + 2, open - i - 2)) + "\"";
                size_t end = s.find(close, open);
                i = end == std::string_view::npos ? s.size() : end + close.size();
            } else if (c == '"') {
                // Read for its effect on i alone: the text is passed over together with its
                // escaped quotes.
                std::string ignored;
                literal(i, ignored);
            } else if (c == '\'' && (i == 0 || !identifierChar(s[i - 1])) && i + 2 < s.size() &&
                       (s[i + 1] == '\\' || s[i + 2] == '\'')) {
                // A character literal (a quote after a digit separates digits).
                size_t end = s.find('\'', i + 2);
                i = end == std::string_view::npos ? s.size() : end + 1;
            } else if (c == '{') {
                // Only the outermost brace that is not a namespace opens a scope. Loops, lambdas
                // and local types inside it are blocks of the same scope, which is how a column in
                // a lambda finds the Start of the function around it. A class at file level takes
                // this outermost place itself, and its member functions are blocks in it.
                if (inFunction()) {
                    braces.push_back(Block);
                } else if (std::string(s.substr(lastBreak, i - lastBreak)).find("namespace") != std::string::npos) {
                    braces.push_back(Namespace);
                } else {
                    braces.push_back(Function);
                    // The index the next push_back fills, so scope and functions stay in step.
                    // Each opened function gets a new number even when its name occurs again, so a
                    // builder "b" in one overload is not matched to the "b" of another.
                    scope = int(functions.size());
                    functions.push_back(functionName(i));
                }
                lastBreak = ++i;
            } else if (c == '}') {
                if (!braces.empty()) {
                    // Leaving the function returns to scope 0. The end of a block leaves scope
                    // alone, as the function around it is still open.
                    if (braces.back() == Function) scope = 0;
                    braces.pop_back();
                }
                lastBreak = ++i;
            } else if (c == ';') {
                lastBreak = ++i;
            } else if ((std::isalpha(static_cast<unsigned char>(c)) || c == '_') && (i == 0 || !identifierChar(s[i - 1]))) {
                // The result is not needed: i has moved on either way. The test on the character
                // before keeps a call from starting in the middle of a word or a number.
                call(i);
            } else {
                ++i;
            }
        }
    }

    std::string_view s;
    std::vector<TEvent> events;
    std::vector<std::string> functions;  // by scope; 0: outside any function
    // Index into functions of the function being read. call() stamps it on each event, and
    // startFor matches within one value of it.
    int scope = 0;
    // Position just behind the last "{", "}" or ";" seen. It is read when a brace opens outside a
    // function, to tell a namespace from a function and to find the function's name.
    size_t lastBreak = 0;
};

std::vector<THandTypedColumn> HandTypedColumns(std::string_view text) { return THandTypedScan(text).Columns(); }

// Writers whose builder is started where the scan cannot see it (a helper
// handed the builder, a table taken from a list or a schema): the tables
// their columns belong to.
struct TStartedElsewhere {
    // Compared as plain text: the path relative to the source folder with forward slashes, and the
    // function name as functionName() returns it, qualifier included. Renaming or moving a writer
    // therefore means changing its entry.
    std::string File;
    std::string Function;
    // With several tables, a column used in the function has to exist in each of them, as for a
    // delete that runs the same condition over a list of tables.
    std::vector<std::string> Tables;
};

std::vector<TStartedElsewhere> StartedElsewhere() {
    // Most names are taken from the records themselves, so a renamed table is followed here
    // without a second edit. These three are used by more than one entry or together with others.
    const std::string cheque = TCheque::Schema().Table;
    const std::string movimentoCheque = TMovimentoCheque::GetTableName();
    const std::string lancamento = TTransacaoFinanceira::GetTableName();
    return {
        {"domain/finance/UCheque.cpp", "TCheque::ExcluiComMovimentos", {movimentoCheque, cheque}},
        {"domain/finance/UContaPagar.cpp", "TContaPagar::CamposDocumento", {TContaPagar::GetTableName()}},
        {"domain/finance/UContaReceber.cpp", "TParcelaReceber::AdicionaCampos", {TParcelaReceber::Schema().Table}},
        {"domain/finance/ULancamentoCentroCusto.cpp", "TLancamentoCentroCusto::AdicionaCampos",
         {TLancamentoCentroCusto::Schema().Table}},
        {"domain/finance/ULancamentoColaborador.cpp", "TLancamentoColaborador::excluiContaPagar",
         {TParcelaAPagar::GetTableName(), TContaPagar::GetTableName()}},
        {"domain/finance/UOrigemDocumento.cpp", "TOrigemDocumento::AdicionaCampos", {TOrigemDocumento::Schema().Table}},
        {"domain/finance/URegistroFinanceiro.cpp", "TRegistroFinanceiro::ExcluiDependentes",
         {movimentoCheque, cheque, TFormaRegistro::GetTableName(), lancamento}},
        {"domain/finance/UTipoDespesa.cpp", "TTipoDeDespesa::Save", {TTipoDeDespesa::Schema().Table}},
        {"domain/finance/UTransacaoFinanceira.cpp", "TTransacaoFinanceira::gravaContrapartida", {lancamento}},
        {"domain/finance/UTransacaoFinanceira.cpp", "TTransacaoFinanceira::gravaLancamento", {lancamento}},
        {"domain/finance/UTransacaoFinanceira.cpp", "excluiOnde",
         {movimentoCheque, TParcelaAPagar::GetTableName(), TContaPagar::GetTableName()}},
        {"domain/finance/UTransacaoPix.cpp", "TCobrancaPix::GravaColunas", {TTransacaoPix::Schema().Table}},
        {"domain/masterdata/UClasseProduto.cpp", "TClasseProduto::AdicionaCampos", {TClasseProduto::Schema().Table}},
        {"domain/masterdata/UMovimentoProduto.cpp", "TMovimentoProduto::GravaLinha", {TMovimentoProduto::Schema().Table}},
        {"domain/orders/UItemPedido.cpp", "TItemPedido::AdicionaCampos", {TItemPedido::Schema().Table}},
        {"domain/orders/UPedidoCondicional.cpp", "TItemCondicional::AdicionaCamposGravacao",
         {TItemPedido::Schema().Table}},
        {"domain/orders/UPedidoCondicional.cpp", "TItemDevCondicional::AdicionaCamposGravacao",
         {TItemPedido::Schema().Table}},
        {"domain/orders/UPedidoCondicionalFaturamento.cpp", "TItemFaturar::AdicionaCamposGravacao",
         {TItemPedido::Schema().Table}},
        {"domain/orders/UOrdemServico.cpp", "TOrdemServico::AdicionaCamposGravacao", {TPedido::Schema().Table}},
        {"domain/orders/UPedidoCompra.cpp", "TItemPedidoCompra::AdicionaCamposGravacao", {TItemPedido::Schema().Table}},
        {"domain/orders/UPedidoCompra.cpp", "TPedidoCompra::AdicionaCamposGravacao", {TPedido::Schema().Table}},
        {"domain/orders/USolicitacaoCompra.cpp", "TSolicitacaoCompra::gravaCampos",
         {TSolicitacaoCompra::GetTableName()}},
        {"domain/orders/UPedido.cpp", "TPedido::AdicionaCamposCondicionais", {TPedido::Schema().Table}},
        {"domain/orders/UPedido.cpp", "TPedido::AdicionaCamposMovimentacao", {TPedido::Schema().Table}},
        {"domain/orders/UPedido.cpp", "TPedido::ExcluiDetalhes",
         {"TVdaComissaoLiberada", "TVdaPedidoComissao", "TEstProdutoMovimentoTributos", "TVdaPedidoForma",
          "TGerControleFidelidade", "TVdaPedidoLocacaoItem"}},
        {"domain/orders/UPedido.cpp", "TPedido::ExcluiPedido",
         {"TEstProdutoMovimento", "TRegRegistro", TPedido::Schema().Table}},
        {"domain/masterdata/USubGrupoProduto.cpp", "TSubGrupoProduto::AdicionaCampos",
         {TSubGrupoProduto::Schema().Table}},
        // Both header writes of a purchase invoice (the whole header, and its
        // totals alone as items are added) take the DIFAL and FCP totals.
        {"converter/engine/UNotaFiscalEntradaVorn.cpp", "adicionaTotaisDIFALFCP", {"TNFNNota"}},
    };
}

// What is wrong with the hand-typed columns of one file; the registrations
// the file used are marked in used.
std::vector<std::string> HandTypedProblems(const std::string& file, std::string_view text,
                                           const std::vector<TStartedElsewhere>& elsewhere, std::set<size_t>& used,
                                           TSQLConnection& connection) {
    // Each problem begins with file, line and column, as in "writer.cpp:4 Descricaoo", and they
    // come in the order of the columns in the source. The test cases below rely on both.
    std::vector<std::string> problems;
    for (const THandTypedColumn& column : HandTypedColumns(text)) {
        const std::string where = file + ":" + std::to_string(column.Line) + " " + column.Column;
        std::vector<std::string> tables;
        // A table named in the source wins, and the registrations are consulted only without one.
        // An entry whose builder has become visible to the scan is thus no longer marked in used,
        // and the test over the sources reports it.
        if (!column.Table.empty()) {
            tables.push_back(column.Table);
        } else {
            for (size_t i = 0; i < elsewhere.size(); ++i) {
                if (elsewhere[i].File == file && elsewhere[i].Function == column.Function) {
                    tables = elsewhere[i].Tables;
                    // The position in elsewhere, not the name. The set gathers marks over many
                    // files, so the calls that share it must also share the same list.
                    used.insert(i);
                }
            }
        }
        // An unknown table is a failure and not a silent pass: a new helper that is handed its
        // builder has to be registered before its columns count as checked.
        if (tables.empty()) {
            problems.push_back(where + ": no table known for the builder in " + column.Function);
        }
        for (const std::string& name : tables) {
            try {
                if (TableDefinitions.GetTable(name, connection).FindField(column.Column) == nullptr) {
                    problems.push_back(where + ": column missing from " + name);
                }
            } catch (const Exception& e) {
                // A table the database does not know is reported against the column and the loop
                // goes on, so the rest of the file is still checked.
                problems.push_back(where + ": " + e.what());
            }
        }
    }
    return problems;
}

// The sources of the code that writes the target.
std::vector<std::filesystem::path> WriterSources() {
    std::vector<std::filesystem::path> files;
    // Only .cpp files below these three folders are read. A column typed by hand in a header is
    // not seen by the scan.
    for (const char* folder : {"converter", "domain", "foundation"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(TestSupport::SourceDir() / folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".cpp") {
                files.push_back(entry.path());
            }
        }
    }
    // The directory iterator gives no fixed order; sorting makes the failures come out in the same
    // order on each run and machine.
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadText(const std::filesystem::path& path) {
    // Binary mode leaves the line ends as they are in the file. Lines are counted by '\n' alone,
    // so CRLF files give the right numbers too. A file that cannot be opened gives an empty text
    // here, not an exception.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RecordSchemasTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture object for each test, so each test here has a TargetDatabase
    // of its own.
    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST_F(RecordSchemasTest, EveryDeclaredColumnIsInTheTargetSchema) {
    for (const TDeclaredSchema& declared : AllSchemas()) {
        std::vector<std::string> problems = Problems(declared, Db.Connection());
        // EXPECT and not ASSERT: the loop goes on after a failure, and one run lists the problems
        // of all the schemas.
        EXPECT_TRUE(problems.empty()) << declared.Name << ": " << JoinStrings(problems, "; ");
    }
}

// Breaks one thing at a time in a copy of a schema, so the shared object stays as declared. The
// checks ask for some problem, not for a particular one; they mean something because the unchanged
// schemas give none in the test above.
TEST_F(RecordSchemasTest, AMisspeltOrMisplacedColumnFails) {
    TTableSchema misspelt = TCidade::Schema();
    misspelt.Columns[1].Name = "Nomee";
    EXPECT_FALSE(Problems({"misspelt", &misspelt}, Db.Connection()).empty());

    TTableSchema wrongKey = TCidade::Schema();
    // Adds a column to the declared key, so that the set of key columns no longer equals the
    // table's primary key.
    wrongKey.Columns[1].Flags |= Key;
    EXPECT_FALSE(Problems({"wrong key", &wrongKey}, Db.Connection()).empty());

    TTableSchema onlyInTheView = TCliente::Schema();
    // Looked up by name, not by position. If the column were renamed, the loop would change
    // nothing, the schema would have no problem and the expectation below would fail.
    for (TColumnDef& column : onlyInTheView.Columns) {
        if (column.Name == "CreditoSaldo") {
            column.Flags &= ~uint32_t(ReadOnly);  // would be written to the table, which lacks it
        }
    }
    EXPECT_FALSE(Problems({"view column written", &onlyInTheView}, Db.Connection()).empty());

    TTableSchema address = TEndereco::Schema();
    // Goes through the ReadBy branch, with a single owner. The misspelling shows as long as the
    // first column is a loaded one that is not optional.
    address.Columns[0].Name = "Enderecoo";
    EXPECT_FALSE(Problems({"address", &address, nullptr, {"VCliente"}}, Db.Connection()).empty());

    TTableSchema noTable = TPais::Schema();
    // The lookup of the table throws, and Problems turns that into its single "relation: " entry.
    noTable.Table = "TGerPaisess";
    EXPECT_FALSE(Problems({"no table", &noTable}, Db.Connection()).empty());
}

TEST_F(RecordSchemasTest, EveryHandTypedColumnIsInItsTable) {
    const std::vector<TStartedElsewhere> elsewhere = StartedElsewhere();
    // Shared by all the files of the loop, so that after it the set holds each registration some
    // file has needed.
    std::set<size_t> used;
    std::map<std::string, size_t> columnsPerFile;
    for (const std::filesystem::path& path : WriterSources()) {
        // generic_string() writes forward slashes on Windows too, as the File entries and the keys
        // used below are written.
        const std::string file = std::filesystem::relative(path, TestSupport::SourceDir()).generic_string();
        const std::string text = ReadText(path);
        // The count is kept so that a scan which finds nothing cannot pass for one which finds
        // nothing wrong. Problems alone would be empty in both cases.
        columnsPerFile[file] = HandTypedColumns(text).size();
        std::vector<std::string> problems = HandTypedProblems(file, text, elsewhere, used, Db.Connection());
        EXPECT_TRUE(problems.empty()) << JoinStrings(problems, "\n");
    }
    // The scan reads the writers it is meant to read.
    EXPECT_EQ(columnsPerFile["converter/engine/UMarcaVorn.cpp"], 3u);
    // A lower bound leaves room for new columns here, while the exact 3 above has to change with
    // its file. The map gives 0 for a file that was not read, so moving either file fails as well.
    EXPECT_GT(columnsPerFile["domain/masterdata/UProduto.cpp"], 50u);
    // Keeps the list from going stale: an entry fails here when its file or function was renamed,
    // when the columns are gone from it, or when the scan now finds the table by itself.
    for (size_t i = 0; i < elsewhere.size(); ++i) {
        EXPECT_TRUE(used.count(i)) << elsewhere[i].File << " " << elsewhere[i].Function
                                   << ": registered, but its builder calls are found without it";
    }
}

TEST_F(RecordSchemasTest, AHandTypedColumnIsCheckedAgainstTheTableItsBuilderStarts) {
    struct TCase {
        const char* Name;
        const char* Source;
        std::vector<std::string> Problems;  // the start of each problem, in order
    };
    // The one registration the cases can use. Campos without its class does not match it, which is
    // what sets the helper nobody registered apart from the registered one.
    const std::vector<TStartedElsewhere> elsewhere = {{"writer.cpp", "TRegistrada::Campos", {"TEstMarca"}}};
    const TCase cases[] = {
        {"every column in its table",
         "bool TMarca::Save() {\n  TQueryBuilder& b = Builder();\n  b.Start(qkInsert, \"TEstMarca\");\n"
         "  b.AddField(\"IdMarca\", IdMarca);\n  b.AddField(\"Descricao\", Descricao);\n  b.Execute();\n}\n",
         {}},
        {"a made-up column",
         "bool TMarca::Save() {\n  Builder()->Start(qkInsert, \"TEstMarca\");\n  Builder()->AddField(\"IdMarca\", 1);\n"
         "  Builder()->AddField(\"Descricaoo\", 2);\n}\n",
         {"writer.cpp:4 Descricaoo: column missing from TEstMarca"}},
        {"a made-up column in a condition or the matching columns",
         "void A() {\n  b.Start(qkUpdateOrInsert, \"TEstMarca\", \"IdMarca, IdMarcaa\");\n  b.AddWhere(\"Usuarioo\", 1);\n}\n",
         {"writer.cpp:2 IdMarcaa: column missing from TEstMarca", "writer.cpp:3 Usuarioo: column missing from TEstMarca"}},
        {"a lambda written before the Start it runs after",
         "void A() {\n  auto campos = [&] { b.AddField(\"Descricaoo\", 1); };\n  b.Start(qkUpdate, \"TEstMarca\");\n"
         "  campos();\n}\n",
         {"writer.cpp:2 Descricaoo: column missing from TEstMarca"}},
        {"the nearest Start before the call",
         "void A() {\n  b.Start(qkInsert, \"TEstGrupo\");\n  b.AddField(\"IdGrupo\", 1);\n"
         "  b.Start(qkInsert, \"TEstMarca\");\n  b.AddField(\"IdGrupo\", 1);\n}\n",
         {"writer.cpp:5 IdGrupo: column missing from TEstMarca"}},
        {"a table that does not exist", "void A() {\n  b.Start(qkInsert, \"TEstMarcass\");\n  b.AddField(\"IdMarca\", 1);\n}\n",
         {"writer.cpp:3 IdMarca: "}},
        {"a helper handed a builder nobody registered", "void Campos(TQueryBuilder& b) {\n  b.AddField(\"IdMarca\", 1);\n}\n",
         {"writer.cpp:2 IdMarca: no table known for the builder in Campos"}},
        {"a registered helper",
         "void TRegistrada::Campos(TQueryBuilder& b) {\n  b.AddField(\"IdMarca\", 1);\n  b.AddField(\"Nomee\", 1);\n}\n",
         {"writer.cpp:3 Nomee: column missing from TEstMarca"}},
        {"a raw statement binds parameters, not columns",
         "void A() {\n  b.SetSQL(\"UPDATE TEstMarca SET Descricao = :Nome\");\n  b.AddField(\"Nome\", 1);\n}\n", {}},
        {"comments and texts are not calls",
         "namespace X {\n// b.AddField(\"Nomee\", 1);\nconst char* t = \"b.AddField(\\\"Nomee\\\", 1)\";\n}\n", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // New for each case and not looked at afterwards; HandTypedProblems needs somewhere to put
        // its marks.
        std::set<size_t> used;
        std::vector<std::string> problems = HandTypedProblems("writer.cpp", c.Source, elsewhere, used, Db.Connection());
        // Has to be ASSERT: the loop below indexes c.Problems with the positions of problems, and
        // would read past its end if the counts differed. The price is that the first wrong count
        // also ends the cases after it.
        ASSERT_EQ(problems.size(), c.Problems.size()) << JoinStrings(problems, "\n");
        for (size_t i = 0; i < problems.size(); ++i) {
            // rfind with position 0 can match only at the very start, which makes it a test for a
            // prefix. That is enough where the rest is the text of an exception, as for the table
            // that does not exist.
            EXPECT_EQ(problems[i].rfind(c.Problems[i], 0), 0u) << problems[i];
        }
    }
}
