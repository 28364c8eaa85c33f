/*
 * Keeps a commission grid in memory and moves it between the database, a memory dataset and other
 * grids. Loading runs from a query into LoadFromDataSet, which makes one line object per row;
 * saving runs the other way through grava, which swaps the owner's stored rows for the current
 * lines. Class and product grids share that save code and differ only in the table and the owner
 * column. IdDono must name the right owner before a save, since both the delete and the inserts
 * use it.
 */
#include "domain/masterdata/UGradeDeComissao.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"

namespace {

// Gives an empty name when UsuarioAtual is null, so the rows can still be stamped.
std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

// Builds the column map for both grid tables; IdDono feeds whichever owner column name is passed
// in.
TRecordSchema<TLinhaGradeComissao> schemaGrade(const char* tabela, const char* colunaDono) {
    using L = TLinhaGradeComissao;
    // Insert is the one write form listed, which fits grava: it removes the old rows and does not
    // update one in place.
    return TRecordSchema<L>{tabela,
                            {Col("Empresa", &L::Empresa, Key), Col(colunaDono, &L::IdDono, Key),
                             Col("IdComissionado", &L::IdComissionado, Key), Col("AVista", &L::AVista),
                             Col("APrazo", &L::APrazo), Col("Usuario", &L::Usuario)},
                            {TWriteForm::Insert}};
}

}  // namespace

// ---------------------------------------------------------------------------
// TComissaoDaGrade

void TComissaoDaGrade::LoadFromDataSet(TMemDataSet& dataSet) {
    IdComissionado = dataSet.FieldByName("IdComissionado").AsInteger();
    ComissaoVista = dataSet.FieldByName("ComissaoVista").AsFloat();
    ComissaoPrazo = dataSet.FieldByName("ComissaoPrazo").AsFloat();
    // Without this column Nome keeps the value it had.
    if (TField* nome = dataSet.FindField("Nome")) {
        Nome = nome->AsString();
    }
    MarkLoaded();
}

void TComissaoDaGrade::AssignTo(TActiveRecord& dest) const {
    // The pointer form of the cast gives null for a foreign type, so the mismatch can be raised as
    // EConvertError instead of std::bad_cast.
    auto* outra = dynamic_cast<TComissaoDaGrade*>(&dest);
    if (outra == nullptr) {
        throw EConvertError("Invalid class typecast");
    }
    outra->IdComissionado = IdComissionado;
    outra->Nome = Nome;
    outra->ComissaoVista = ComissaoVista;
    outra->ComissaoPrazo = ComissaoPrazo;
}

// ---------------------------------------------------------------------------
// TLinhaGradeComissao

const TRecordSchema<TLinhaGradeComissao>& TLinhaGradeComissao::SchemaPorClasse() {
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const TRecordSchema<TLinhaGradeComissao> schema = schemaGrade("TEstClasseGradeComissao", "IdClasse");
    return schema;
}

const TRecordSchema<TLinhaGradeComissao>& TLinhaGradeComissao::SchemaPorProduto() {
    static const TRecordSchema<TLinhaGradeComissao> schema =
        schemaGrade("TEstProdutoGradeComissao", "IdProdutoPrincipal");
    return schema;
}

// ---------------------------------------------------------------------------
// TGradeDeComissao

void TGradeDeComissao::Initialize() {
    inherited::Initialize();
    // Set after the inherited call, so nothing that call does to ItemClass can override it.
    ItemClass = TComissaoDaGrade::ClassInfo();
}

void TGradeDeComissao::LoadFromDataSet(TMemDataSet& dataSet) {
    Clear();
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        auto linha = TComissaoDaGrade::Create();
        linha->LoadFromDataSet(dataSet);
        Add(std::move(linha));
    }
}

void TGradeDeComissao::SaveToDataSet(TMemDataSet& dataSet) {
    // Opening happens only in this branch; a dataset that comes with fields is used in the state
    // the caller left it.
    if (dataSet.FieldCount() == 0) {
        dataSet.SetFieldDefs({{"IdComissionado", TFieldType::ftInteger},
                              {"Nome", TFieldType::ftString, 60},
                              {"ComissaoVista", TFieldType::ftFloat},
                              {"ComissaoPrazo", TFieldType::ftFloat}});
        dataSet.Open();
    }
    dataSet.EmptyDataSet();
    for (int i = 0; i < Count(); ++i) {
        const TComissaoDaGrade& linha = *Item(i);
        // Values are placed by field position and start as null, so columns the grid does not know
        // stay null.
        std::vector<Variant> valores(size_t(dataSet.FieldCount()), Variant::Null());
        auto define = [&](std::string_view campo, const Variant& valor) {
            int indice = dataSet.FieldIndex(campo);
            // A layout without one of the four columns just goes without that value. With the
            // layout Nome, IdComissionado the id lands in valores[1] and both rates are dropped.
            if (indice >= 0) {
                valores[size_t(indice)] = valor;
            }
        };
        define("IdComissionado", linha.IdComissionado);
        define("Nome", linha.Nome);
        define("ComissaoVista", linha.ComissaoVista);
        define("ComissaoPrazo", linha.ComissaoPrazo);
        dataSet.AppendRow(valores);
    }
    dataSet.First();
}

void TGradeDeComissao::Assign(const TActiveCollection* source) {
    inherited::Assign(source);
    // A source that is not a commission grid leaves IdDono untouched.
    if (auto* grade = dynamic_cast<const TGradeDeComissao*>(source)) {
        IdDono = grade->IdDono;
    }
}

TComissaoDaGrade& TGradeDeComissao::Adiciona(int32_t idComissionado, double vista, double prazo,
                                             const std::string& nome) {
    auto linha = TComissaoDaGrade::Create();
    linha->IdComissionado = idComissionado;
    linha->Nome = nome;
    linha->ComissaoVista = vista;
    linha->ComissaoPrazo = prazo;
    // The reference is taken before the move, because linha no longer holds the object afterwards.
    // It stays good as long as the collection keeps that line.
    TComissaoDaGrade& feita = *linha;
    Add(std::move(linha));
    return feita;
}

void TGradeDeComissao::CarregaPorClasse(int32_t idClasse) {
    // Cleared before the query, so a class without rows leaves an empty grid and not the lines of
    // the class loaded earlier.
    Clear();
    TSQLQuery& query = Query();
    query.SQL().SetText(
        "SELECT Pdt.IdClasse, Com.Nome, Pdt.IdComissionado, Pdt.AVista AS ComissaoVista, "
        "Pdt.APrazo AS ComissaoPrazo "
        "FROM TEstClasseGradeComissao Pdt "
        "JOIN TVdaComissionado Com ON Com.Empresa = Pdt.Empresa AND Com.IdComissionado = Pdt.IdComissionado "
        "WHERE Pdt.Empresa = :Empresa AND Pdt.IdClasse = :IdClasse "
        "ORDER BY Pdt.IdClasse");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdClasse").SetAsInteger(idClasse);
    // IdDono still names the earlier owner on this path; a caller that adds lines and saves them
    // must set it first.
    if (!OpenDataSet(query)) {
        query.Close();
        return;
    }
    // This is the query's own dataset, so the query stays open until the lines have been copied.
    TMemDataSet& linhas = query.DataSet();
    linhas.First();
    IdDono = linhas.FieldByName("IdClasse").AsInteger();
    LoadFromDataSet(linhas);
    query.Close();
}

void TGradeDeComissao::GravaPorClasse() { grava(TLinhaGradeComissao::SchemaPorClasse(), "IdClasse"); }

void TGradeDeComissao::GravaPorProduto() {
    grava(TLinhaGradeComissao::SchemaPorProduto(), "IdProdutoPrincipal");
}

void TGradeDeComissao::grava(const TRecordSchema<TLinhaGradeComissao>& schema, const char* colunaDono) {
    int32_t empresa = CodigoEmpresaAtual();
    TQueryBuilder& builder = Builder();
    // An owner id drawn in this import holds no grid yet.
    if (!DovKeys::NoneStoredUnder(Connection(), schema.Table, colunaDono, IdDono)) {
        // For company 2 and class 15 the condition reads Empresa = 2 AND IdClasse = 15. Only the
        // numbers go through the %d places; the column name is joined in as text.
        builder.DeleteFmt(schema.Table, std::string("Empresa = %d AND ") + colunaDono + " = %d ", {empresa, IdDono});
    }
    // One record serves all inserts: company, owner and user are set once, and the loop changes
    // only the seller and the rates.
    TLinhaGradeComissao linha;
    linha.Empresa = empresa;
    linha.IdDono = IdDono;
    linha.Usuario = nomeUsuarioAtual();
    for (int i = 0; i < Count(); ++i) {
        const TComissaoDaGrade& item = *Item(i);
        linha.IdComissionado = item.IdComissionado;
        linha.AVista = item.ComissaoVista;
        linha.APrazo = item.ComissaoPrazo;
        DovTableRecord::Write(builder, schema, qkInsert, &linha);
    }
}
