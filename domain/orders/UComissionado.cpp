/*
 * Keeps one commissioned seller in step with its row: Load finds the row by company and id,
 * LoadFromDataSet fills the fields, and Save inserts, updates or deletes according to State. The
 * passwords take a path of their own, since Save leaves them out of its main statement and hands
 * them to GravaSenhasComissionado once the row exists. Both password directions share the key in
 * SenhaComissionadoSettings. Empresa has to be set before Load or Save, because it is half of the
 * key in their statements.
 */
#include "domain/orders/UComissionado.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovCrypt.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Win1252.h"

// The key is read from here at each call, so a change takes effect at once. Passwords stored under
// the earlier key can then no longer be deciphered.
TSenhaComissionadoSettings SenhaComissionadoSettings;

// The text becomes Windows-1252 before it is scrambled, and DecifraSenhaComissionado undoes the
// two steps in reverse order. Change one function and the other must follow, or stored passwords
// no longer read back.
std::string CifraSenhaComissionado(std::string_view senha) {
    return Encrypt(Win1252::FromUtf8(senha), SenhaComissionadoSettings.Chave);
}

std::string DecifraSenhaComissionado(std::string_view gravada) {
    return Win1252::ToUtf8(Decrypt(gravada, SenhaComissionadoSettings.Chave));
}

void TComissionado::Initialize() {
    Empresa = CodigoEmpresaAtual();
    Especialidade = TEspecialidade{};
    Ativo = true;
    BaseComissao = Currency(100);
    UtilizaCaixa = false;
    Gerente = false;
    Tipo = 1;
}

std::unique_ptr<TComissionado> TComissionado::CreateCopia(const TComissionado& other) {
    auto copia = Create();
    copia->Assign(other);
    return copia;
}

void TComissionado::AssignTo(TActiveRecord& dest) const {
    // The base class deals with a destination of another type. For a seller the fields are copied
    // one by one, so a field added to the class must be added here too or copies will lack it.
    // State is not among them: the destination keeps its own.
    auto* d = dynamic_cast<TComissionado*>(&dest);
    if (d == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    d->Empresa = Empresa;
    d->IdComissionado = IdComissionado;
    d->Nome = Nome;
    d->Ativo = Ativo;
    d->Especialidade = Especialidade;
    d->Tipo = Tipo;
    d->Produto1 = Produto1;
    d->Produto2 = Produto2;
    d->Servico1 = Servico1;
    d->Servico2 = Servico2;
    d->BaseComissao = BaseComissao;
    d->RecebeComissaoPorProduto = RecebeComissaoPorProduto;
    d->RecebeComissaoPorServico = RecebeComissaoPorServico;
    d->Endereco = Endereco;
    d->Fone = Fone;
    d->UtilizaCaixa = UtilizaCaixa;
    d->Gerente = Gerente;
    d->IdUsuarioVinculado = IdUsuarioVinculado;
    d->IdGrupoComissao = IdGrupoComissao;
    d->CartaoIdentifid = CartaoIdentifid;
    d->Senha = Senha;
    d->TempoSenha = TempoSenha;
    d->FPSolicitaSenha = FPSolicitaSenha;
    d->FPLogin = FPLogin;
    d->FPSenha = FPSenha;
}

bool TComissionado::Save() {
    TActiveRecord::Save();
    // A deletion ends here, before the name check and the password statement, which concern only a
    // row that stays.
    if (State == rsDeleting) {
        TQueryBuilder& b = Builder();
        b.Start(qkDelete, "TVdaComissionado");
        b.AddWhere("Empresa", Empresa);
        b.AddWhere("IdComissionado", IdComissionado);
        b.Execute();
        return true;
    }
    if (State == rsInserting) {
        // An empty name skips the check, so several nameless sellers may exist. Inactive sellers
        // do not count either, which leaves their names free for reuse.
        if (!Nome.empty() &&
            SelectValueParams("SELECT COUNT(*) FROM TVdaComissionado WHERE Empresa = ? AND Ativo = 'S' AND Nome = ?",
                              {Empresa, SysUtils::AnsiUpperCase(Nome)})
                    .AsInteger() > 0) {
            throw DovException(SysUtils::Format("Já existe um comissionado com o nome \"%s\" !!!", {Nome}));
        }
    }
    // Only a key drawn here is drawn again on a collision.
    const bool novo = State == rsInserting && IdComissionado == 0;
    // The block may run more than once, so it builds its statement from the start at each attempt.
    DovKeys::ComNovaChave(novo, [&] {
        TQueryBuilder& b = Builder();
        if (State == rsInserting) {
            // The test uses novo and not the id itself: after a first attempt IdComissionado is no
            // longer 0, yet a second attempt must still draw another id. An id set by the caller
            // is inserted as given.
            if (novo) {
                IdComissionado = NextId("TVdaComissionado", "IdComissionado", Empresa);
            }
            b.Start(qkInsert, "TVdaComissionado");
            b.AddField("Empresa", Empresa);
            b.AddField("IdComissionado", IdComissionado);
        } else {
            b.Start(qkUpdate, "TVdaComissionado");
            b.AddWhere("Empresa", Empresa);
            b.AddWhere("IdComissionado", IdComissionado);
        }
        b.AddField("Nome", Nome);
        b.AddField("Endereco", Endereco);
        b.AddField("Fone", Fone);
        b.AddField("especialidade_id", Especialidade.Id);
        b.AddField("Produto1", Produto1);
        b.AddField("Produto2", Produto2);
        b.AddField("Servico1", Servico1);
        b.AddField("Servico2", Servico2);
        b.AddField("recebe_comissao_por_produto", RecebeComissaoPorProduto);
        b.AddField("recebe_comissao_por_servico", RecebeComissaoPorServico);
        b.AddField("FPSolicitaSenha", FPSolicitaSenha);
        b.AddField("FPLogin", FPLogin);
        b.AddField("Usuario", UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string());
        b.AddField("Ativo", Ativo);
        b.AddField("UtilizaCaixa", UtilizaCaixa);
        b.AddField("Gerente", Gerente);
        b.AddField("TempoSenha", TempoSenha);
        b.AddField("IdUsuariovinculado", IdUsuarioVinculado);
        b.AddField("IdGrupoComissao", IdGrupoComissao);
        b.AddField("CartaoIdentifid", CartaoIdentifid);
        b.Execute();
    });
    // This comes after the insert because it is an UPDATE by key: run earlier, it would match no
    // row for a new seller. The id it needs may also have been drawn just above.
    GravaSenhasComissionado(Query(), Empresa, IdComissionado, Senha, FPSenha);
    ReleaseQuery();
    // From here on the record has a row, so the next Save updates it and does not insert it again.
    State = rsEditing;
    return true;
}

void TComissionado::Load(int id) {
    // Asking for the id already held does not read the row again, so changes made in memory stay.
    if (id == IdComissionado) {
        return;
    }
    TSQLQuery& query = Query();
    query.Close();
    // The join is an inner one: a seller whose especialidade_id has no row in TVdaComissionadoTipo
    // is reported as not found.
    query.SQL().SetText(
        "SELECT Com.Nome, Com.Endereco, Com.Fone, Com.Senha, Com.FPSolicitaSenha, Com.FPLogin, Com.FPSenha, "
        "Com.especialidade_id, Com.Produto1, Com.Produto2, Com.Servico1, Com.Servico2, "
        "Com.recebe_comissao_por_produto, Com.recebe_comissao_por_servico, Tip.Descricao, Com.Ativo, "
        "Com.UtilizaCaixa, Com.Gerente, Com.TempoSenha, Com.IdUsuarioVinculado, Com.IdGrupoComissao, "
        "Com.CartaoIdentifid \r\nFROM TVdaComissionado Com \r\nJOIN TVdaComissionadoTipo Tip USING "
        "(especialidade_id) \r\nWHERE Com.Empresa = :Empresa AND Com.IdComissionado = :IdComissionado");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdComissionado").SetAsInteger(id);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Comissionado %d não encontrado !!!", {id}));
    }
    // The id changes only once a row was found. A failed Load leaves the record with its former id
    // and fields.
    IdComissionado = id;
    // The fields are read before the query is released, since the data set belongs to it.
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
    State = rsEditing;
}

void TComissionado::LoadFromDataSet(TMemDataSet& ds) {
    Nome = ds.FieldByName("Nome").AsString();
    Endereco = ds.FieldByName("Endereco").AsString();
    Fone = ds.FieldByName("Fone").AsString();
    Senha = DecifraSenhaComissionado(ds.FieldByName("Senha").AsString());
    Especialidade.Id = ds.FieldByName("especialidade_id").AsInteger();
    Especialidade.Descricao = ds.FieldByName("Descricao").AsString();
    // Tipo has no column in this row and follows from the speciality: id 1 gives 1, while id 3, or
    // 0, gives 2.
    Tipo = Especialidade.Id == 1 ? 1 : 2;
    FPSolicitaSenha = ds.FieldByName("FPSolicitaSenha").AsString() == "S";
    FPLogin = ds.FieldByName("FPLogin").AsString();
    FPSenha = DecifraSenhaComissionado(ds.FieldByName("FPSenha").AsString());
    Produto1 = ds.FieldByName("Produto1").AsCurrency().ToDouble();
    Produto2 = ds.FieldByName("Produto2").AsCurrency().ToDouble();
    Servico1 = ds.FieldByName("Servico1").AsCurrency().ToDouble();
    Servico2 = ds.FieldByName("Servico2").AsCurrency().ToDouble();
    RecebeComissaoPorProduto = ds.FieldByName("recebe_comissao_por_produto").AsBoolean();
    RecebeComissaoPorServico = ds.FieldByName("recebe_comissao_por_servico").AsBoolean();
    CartaoIdentifid = ds.FieldByName("CartaoIdentifid").AsString();
    Ativo = ds.FieldByName("Ativo").AsBoolean();
    UtilizaCaixa = ds.FieldByName("UtilizaCaixa").AsBoolean();
    Gerente = ds.FieldByName("Gerente").AsBoolean();
    TempoSenha = ds.FieldByName("TempoSenha").AsInteger();
    IdUsuarioVinculado = ds.FieldByName("IdUsuarioVinculado").AsInteger();
    IdGrupoComissao = ds.FieldByName("IdGrupoComissao").AsInteger();
    MarkLoaded();
}

std::unique_ptr<TComissionado> TComissionado::Localiza(int idComissionado) {
    // Without this test Load(0) would return at once on a new record, whose id is 0 already, and
    // the caller would get a blank seller instead of none.
    if (idComissionado == 0) {
        return nullptr;
    }
    auto comissionado = Create();
    try {
        // Only the missing row turns into a null result; other errors, such as a failed query,
        // still reach the caller.
        comissionado->Load(idComissionado);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return comissionado;
}

TPrimaryKey TComissionado::GetPrimaryKey() const {
    return MakePrimaryKey({"Empresa", Empresa, "IdComissionado", IdComissionado});
}

void GravaSenhasComissionado(TSQLQuery& query, int32_t empresa, int32_t idComissionado, std::string_view senha,
                             std::string_view fpSenha) {
    // An empty Variant makes the column NULL, so clearing a password in memory also clears the
    // stored one at the next Save.
    auto cifrada = [](std::string_view texto) {
        return texto.empty() ? Variant() : Variant(CifraSenhaComissionado(texto));
    };
    query.Close();
    query.SQL().SetText(
        "UPDATE TVdaComissionado SET Senha = :Senha, FPSenha = :FPSenha "
        "WHERE Empresa = :Empresa AND IdComissionado = :IdComissionado");
    query.ParamByName("Senha").SetValue(cifrada(senha));
    query.ParamByName("FPSenha").SetValue(cifrada(fpSenha));
    query.ParamByName("Empresa").SetAsInteger(empresa);
    query.ParamByName("IdComissionado").SetAsInteger(idComissionado);
    query.ExecSQL();
}

std::string LegendaComissionado(int32_t idComissionado, std::string_view nome) {
    // The precision pads with zeros but never cuts: 7 shows as 007 and 1234 as 1234.
    return SysUtils::Format("%.3d - %s", {idComissionado, std::string(nome)});
}

std::string TComissionado::ToString() const { return LegendaComissionado(IdComissionado, Nome); }

void TComissionado::Limpa() {
    // With the id back at 0, a later Load reads the row even for the seller held before.
    IdComissionado = 0;
    Especialidade = TEspecialidade{};
    Nome.clear();
    Ativo = true;
    Tipo = 1;
}
