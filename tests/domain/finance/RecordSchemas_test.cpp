// Every declared record's table and columns against the target schema
// fixture: a misspelt column fails here, not at a customer's first row.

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
#include "foundation/DovStrUtils.h"
#include "foundation/DovTableDefinitions.h"
#include "foundation/DovTableRecord.h"
#include "foundation/UUsuario.h"
#include "platform/SysUtils.h"
#include "tests/support/TargetDatabase.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/UBaixaDeContaReceber.h"
#include "domain/finance/UContaReceber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

struct TDeclaredSchema {
    const char* Name;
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
    };
}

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
    if (!declared.ReadBy.empty()) {
        for (const std::string& owner : declared.ReadBy) {
            const TTable& relation = TableDefinitions.GetTable(owner, connection);
            for (const TColumnDef& column : schema.Columns) {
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
    const TTable* table = nullptr;
    const TTable* relation = nullptr;
    try {
        table = &TableDefinitions.GetTable(schema.Table, connection);
        relation = &TableDefinitions.GetTable(schema.ReadRelation(), connection);
    } catch (const Exception& e) {
        return {std::string("relation: ") + e.what()};
    }
    std::set<std::string> seen;
    for (const TColumnDef& column : schema.Columns) {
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
    if (declared.OwnerKey != nullptr) {
        if (!keys.empty()) {
            problems.push_back("a detail's key is its owner's");
        }
        keys = {declared.OwnerKey};
    }
    std::set<std::string> expected =
        schema.Options.Matching.empty() ? upper(primaryKey) : upper(Split(schema.Options.Matching, U','));
    bool rowsOnlyInserted = schema.Options.Form == TWriteForm::Insert && keys.empty();
    if (!rowsOnlyInserted && upper(keys) != expected) {
        problems.push_back("key columns are not the table's primary key or the matching columns");
    }
    return problems;
}

class RecordSchemasTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST_F(RecordSchemasTest, EveryDeclaredColumnIsInTheTargetSchema) {
    for (const TDeclaredSchema& declared : AllSchemas()) {
        std::vector<std::string> problems = Problems(declared, Db.Connection());
        EXPECT_TRUE(problems.empty()) << declared.Name << ": " << JoinStrings(problems, "; ");
    }
}

TEST_F(RecordSchemasTest, AMisspeltOrMisplacedColumnFails) {
    TTableSchema misspelt = TCidade::Schema();
    misspelt.Columns[1].Name = "Nomee";
    EXPECT_FALSE(Problems({"misspelt", &misspelt}, Db.Connection()).empty());

    TTableSchema wrongKey = TCidade::Schema();
    wrongKey.Columns[1].Flags |= Key;
    EXPECT_FALSE(Problems({"wrong key", &wrongKey}, Db.Connection()).empty());

    TTableSchema onlyInTheView = TCliente::Schema();
    for (TColumnDef& column : onlyInTheView.Columns) {
        if (column.Name == "CreditoSaldo") {
            column.Flags &= ~uint32_t(ReadOnly);  // would be written to the table, which lacks it
        }
    }
    EXPECT_FALSE(Problems({"view column written", &onlyInTheView}, Db.Connection()).empty());

    TTableSchema address = TEndereco::Schema();
    address.Columns[0].Name = "Enderecoo";
    EXPECT_FALSE(Problems({"address", &address, nullptr, {"VCliente"}}, Db.Connection()).empty());

    TTableSchema noTable = TPais::Schema();
    noTable.Table = "TGerPaisess";
    EXPECT_FALSE(Problems({"no table", &noTable}, Db.Connection()).empty());
}
