/*
 * Stores expense types together with their predefined cost split, which each type owns and which
 * is loaded and saved with it. Initialize must have created the split before the other methods
 * run, because they use it without a null check. Load reads the type's row and then the split by
 * the id found there; Save writes the type first, so that a new id exists when the split is saved.
 */
#include "domain/finance/UTipoDespesa.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SqlExpr.h"

const TRecordSchema<TTipoDeDespesa>& TTipoDeDespesa::Schema() {
    static const TRecordSchema<TTipoDeDespesa> schema{
        "TPagDespesaTipo",
        {
            // Part of the key only: the database gives the column its value.
            ColFn<TTipoDeDespesa>("Empresa", [](TTipoDeDespesa&) { return CodigoEmpresaAtual(); },
                                  uint32_t(Key | ReadOnly)),
            Col("IdDespesaTipo", &TTipoDeDespesa::IdDespesaTipo, Key),
            Col("Descricao", &TTipoDeDespesa::Descricao),
            Col("PermiteAlterarTipoCusto", &TTipoDeDespesa::PermiteAlterarTipoCusto),
            Col("CustoPredefinido", &TTipoDeDespesa::CustoPredefinido),
            Col("ImprimeRecibo", &TTipoDeDespesa::ImprimeRecibo),
            Col("IdFornecedor", &TTipoDeDespesa::IdFornecedor),
            Col("IdDespesaGrupo", &TTipoDeDespesa::IdDespesaGrupo),
            Col("Ativo", &TTipoDeDespesa::Ativo),
        }};
    return schema;
}

void TTipoDeDespesa::Initialize() {
    FCustosPreDefinidos = TCustosPreDefinidos::Create(this, "IdTipoDespesa");
    Ativo = true;
}

void TTipoDeDespesa::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    // A destination of another class gets just what the base copies; the split is copied into the
    // destination's own object, so the two types never share one.
    if (auto* outro = dynamic_cast<TTipoDeDespesa*>(&dest)) {
        outro->FCustosPreDefinidos->Assign(*FCustosPreDefinidos);
    }
}

void TTipoDeDespesa::Limpa() { FCustosPreDefinidos->Limpa(); }

void TTipoDeDespesa::Load(int id) {
    // The old split goes before the id is looked at, so neither id 0 nor a failed search leaves
    // the previous type's split behind.
    Limpa();
    if (id == 0) {
        return;
    }
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TPagDespesaTipo WHERE IdDespesaTipo = :IdDespesaTipo");
    q.ParamByName("IdDespesaTipo").SetAsInteger(id);
    if (!OpenDataSet(q)) {
        ReleaseQuery();
        throw ERecordNotFound("Tipo de Despesa não encontrado !!!");
    }
    LoadFromDataSet(q.DataSet());
    ReleaseQuery();
    // Uses the id LoadFromDataSet has just filled in, so it has to follow the row.
    FCustosPreDefinidos->Load(IdDespesaTipo);
}

void TTipoDeDespesa::AssignNewKey() { IdDespesaTipo = NextId("TPagDespesaTipo", "IdDespesaTipo", 0); }

bool TTipoDeDespesa::Save() {
    // The base result is just handed back at the end; what gets written below depends on State
    // alone.
    bool valido = TActiveRecord::Save();
    const TTableSchema& schema = Schema();
    if (State == rsInserting) {
        DovKeys::ComNovaChave([&] {
            AssignNewKey();
            DovTableRecord::Write(Builder(), schema, qkInsert, this);
        });
    } else if (State == rsEditing) {
        // By the type's id alone, as it was inserted.
        TQueryBuilder& builder = Builder();
        builder.Start(qkUpdate, schema.Table);
        builder.AddWhere("IdDespesaTipo", IdDespesaTipo);
        for (const TColumnDef& column : schema.Columns) {
            // The id already stands in the WHERE clause and the company column is read only, so
            // neither may appear among the updated columns.
            if (column.Writes() && !column.Is(Key)) {
                DovTableRecord::AddColumn(builder, column, this);
            }
        }
        builder.Execute();
    }
    // Comes after the type's own write: for a new type, IdDespesaTipo is assigned in the insert
    // block above.
    FCustosPreDefinidos->Save();
    return valido;
}
