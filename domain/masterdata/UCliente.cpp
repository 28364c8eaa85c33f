#include "domain/masterdata/UCliente.h"

#include "foundation/DovDataSetCopy.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovPhoneNumber.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/DocumentosBR.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace {

std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

// The stored code of indIEDest: "1" contributor, "2" exempt, "9" none.
std::string indIEDestParaTexto(uint8_t valor) {
    switch (valor) {
        case 0:
            return "1";
        case 1:
            return "2";
        default:
            return "9";
    }
}

uint8_t indIEDestDoTexto(std::string_view texto) {
    if (texto == "1") {
        return 0;
    }
    if (texto == "2") {
        return 1;
    }
    return 2;
}

bool sn(TMemDataSet& ds, std::string_view campo) { return SNToBool(ds.FieldByName(campo).AsString()); }

}  // namespace

// ---------------------------------------------------------------------------
// TContato

void TContato::Limpa() {
    Nome.clear();
    FoneCelular.clear();
    FoneResidencial.clear();
    FoneComercial.clear();
    Email.clear();
}

void TContato::AssignTo(TContato& dest) const {
    dest.Nome = Nome;
    dest.FoneCelular = FoneCelular;
    dest.FoneResidencial = FoneResidencial;
    dest.FoneComercial = FoneComercial;
    dest.Email = Email;
}

// ---------------------------------------------------------------------------
// TEnderecosCliente

TEnderecosCliente::~TEnderecosCliente() = default;

void TEnderecosCliente::Initialize() {
    TActiveCollection::Initialize();
    ItemClass = TEndereco::ClassInfo();
    FPrincipal = TEndereco::CreateDoTipo(1);
}

void TEnderecosCliente::Clear() {
    TActiveCollection::Clear();
    if (FPrincipal) {
        FPrincipal->Limpa();
    }
}

void TEnderecosCliente::ItemToDataSet(TDataSetRow& row, TActiveRecord& item) {
    auto& endereco = static_cast<TEndereco&>(item);
    int posicao = &endereco == FPrincipal.get() ? 0 : IndexOf(&endereco) + 1;
    TCidade& cidade = endereco.GetCidade();
    row.SetValue("Instancia", posicao);
    row.SetValue("Endereco", endereco.ToString());
    row.SetValue("Complemento", endereco.Complemento);
    row.SetValue("Bairro", endereco.Bairro + " / " + cidade.Nome + "-" + cidade.UF);
    row.SetValue("CEP", FormatCEP(endereco.CEP));
}

void TEnderecosCliente::Assign(const TActiveCollection* source) {
    TActiveCollection::Assign(source);
    auto* outra = dynamic_cast<const TEnderecosCliente*>(source);
    if (outra == nullptr) {
        return;
    }
    FPrincipal->Assign(*outra->FPrincipal);
    FIdCliente = outra->FIdCliente;
}

void TEnderecosCliente::SetIdCliente(int32_t idCliente) {
    if (idCliente == FIdCliente) {
        return;
    }
    FIdCliente = idCliente;
    Carrega();
}

void TEnderecosCliente::Carrega() {
    Clear();
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(
        "SELECT * FROM TRecClienteEndereco LEFT JOIN TGerCidade USING (IdCidade) WHERE IdCliente=:IdCliente");
    q.ParamByName("IdCliente").SetAsInteger(FIdCliente);
    if (!OpenDataSet(q)) {
        return;
    }
    TMemDataSet& ds = q.DataSet();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        auto tipo = uint8_t(ds.FieldByName("Tipo").AsInteger());
        if (tipo == 1) {
            FPrincipal->Limpa();
            FPrincipal->Novo = false;
            FPrincipal->Tipo = tipo;
            FPrincipal->LoadFromDataSet(ds);
            continue;
        }
        auto endereco = TEndereco::CreateDoTipo(tipo);
        endereco->Limpa();
        endereco->Novo = false;
        endereco->LoadFromDataSet(ds);
        AdicionaEndereco(std::move(endereco));
    }
}

int TEnderecosCliente::AdicionaEndereco(std::unique_ptr<TEndereco> endereco) {
    if (endereco->Tipo == 1) {
        FPrincipal->Assign(*endereco);
        return 0;
    }
    return Add(std::move(endereco));
}

void TEnderecosCliente::insere(TEndereco& endereco) {
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TRecClienteEndereco");
    b.AddField("IdCliente", FIdCliente);
    b.AddField("Tipo", int(endereco.Tipo));
    b.AddField("Endereco", endereco.Endereco);
    b.AddField("Numero", endereco.GetNumero());
    b.AddField("Complemento", endereco.Complemento);
    b.AddField("Bairro", endereco.Bairro);
    b.AddField("IdCidade", endereco.IdCidade);
    b.AddField("CEP", FormatCEP(OnlyNumbers(endereco.CEP)));
    b.AddField("CaixaPostal", endereco.CaixaPostal);
    b.AddField("Fone", endereco.Telefone);
    b.AddField("Celular", endereco.Celular);
    b.AddField("HomePage", endereco.HomePage);
    b.AddField("Email", endereco.Email);
    b.AddField("Observacao", endereco.Observacao);
    b.AddField("CoordenadaLatitude", endereco.Coordenada.Latitude);
    b.AddField("CoordenadaLongitude", endereco.Coordenada.Longitude);
    b.Execute();
}

void TEnderecosCliente::Grava() {
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TRecClienteEndereco");
    b.AddWhere("IdCliente", FIdCliente);
    b.Execute();
    insere(*FPrincipal);
    for (int i = 0; i < Count(); ++i) {
        insere(GetEndereco(i));
    }
}

// ---------------------------------------------------------------------------
// TCliente

TCliente::~TCliente() { EventBus().Unsubscribe(this); }

std::unique_ptr<TCliente> TCliente::CreateComDocumento(std::string_view nome, std::string_view cpfCnpj) {
    auto cliente = Create();
    cliente->Nome = std::string(nome);
    cliente->Fantasia = std::string(nome);
    cliente->CPFCNPJ = OnlyNumbers(cpfCnpj);
    if (cpfCnpj.size() > 11) {
        cliente->Pessoa = 0;
    }
    return cliente;
}

void TCliente::Initialize() {
    TActiveRecord::Initialize();
    IdCliente = 0;
    Pessoa = 1;
    Ativo = true;
    PreCadastro = false;
    Cliente = true;
    Conveniada = false;
    RegimeTributario = 1;
    indIEDest = 2;
    DataCadastro = SysUtils::Now();
    DataAtualizacao = DataCadastro;
    Usuario = nomeUsuarioAtual();
    EnderecosCliente = TEnderecosCliente::Create();
    Detalhes = std::make_unique<TActiveRecordDetails>();
    // Every loaded copy of this client follows the one that is saved.
    EventBus().Subscribe(this, {TClienteAtualizado::ClassInfo()});
}

void TCliente::AssignTo(TActiveRecord& dest) const {
    auto* other = dynamic_cast<TCliente*>(&dest);
    if (other == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    other->State = State;
    other->IdCliente = IdCliente;
    other->Pessoa = Pessoa;
    other->Nome = Nome;
    other->Fantasia = Fantasia;
    other->CPFCNPJ = CPFCNPJ;
    other->DocIdentificacao = DocIdentificacao;
    other->RG = RG;
    other->RGIE = RGIE;
    other->InscProdutor = InscProdutor;
    other->InscMunicipal = InscMunicipal;
    other->IdEstrangeiro = IdEstrangeiro;
    other->Matricula = Matricula;
    other->Obs = Obs;
    other->CNAE = CNAE;
    other->Ativo = Ativo;
    other->PreCadastro = PreCadastro;
    other->Cliente = Cliente;
    other->Conveniada = Conveniada;
    other->DataCadastro = DataCadastro;
    other->DataAtualizacao = DataAtualizacao;
    other->RegimeTributario = RegimeTributario;
    other->indIEDest = indIEDest;
    Contato.AssignTo(other->Contato);
    Vendedor.AssignTo(other->Vendedor);
    other->IdClassificacao = IdClassificacao;
    other->IdRegiao = IdRegiao;
    other->IdCentroCusto = IdCentroCusto;
    other->LimiteCredito = LimiteCredito;
    other->CreditoSaldo = CreditoSaldo;
    other->CondicaoEspecifica = CondicaoEspecifica;
    other->IdCondicao = IdCondicao;
    other->VendedorEspecifico = VendedorEspecifico;
    other->IdComissionado = IdComissionado;
    other->FormaConvenio = FormaConvenio;
    other->FormaCrediario = FormaCrediario;
    other->FormaCartao = FormaCartao;
    other->FormaCheque = FormaCheque;
    other->GeraComissao = GeraComissao;
    other->ClubeDesconto = ClubeDesconto;
    other->AcrescimoNaVenda = AcrescimoNaVenda;
    other->AcrescimoNaVendaValor = AcrescimoNaVendaValor;
    other->DescontoAplicar = DescontoAplicar;
    other->DescontoNaVenda = DescontoNaVenda;
    other->DescontoNaVendaValor = DescontoNaVendaValor;
    other->Mensalidade = Mensalidade;
    other->Usuario = Usuario;
    other->SQLCarrega = SQLCarrega;
    other->EnderecosCliente->Assign(EnderecosCliente.get());
    other->Detalhes->Assign(*Detalhes);
}

TPrimaryKey TCliente::GetPrimaryKey() const { return MakePrimaryKey({"IdPessoa", IdCliente}); }

std::string TCliente::ToString() const {
    return "Cliente " + Nome + " (ID: " + std::to_string(IdCliente) + ")";
}

void TCliente::Load(int id) {
    if (id == 0 || id == IdCliente) {
        return;
    }
    TActiveRecord::Load(id);
    Limpa();
    IdCliente = id;
    State = rsEditing;
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(SQLCarrega);
    q.ParamByName("IdCliente").SetAsInteger(id);
    if (!OpenDataSet(q)) {
        throw ERecordNotFound("Cliente " + std::to_string(id) + " não encontrado!");
    }
    LoadFromDataSet(q.DataSet());
}

void TCliente::LoadFromDataSet(TMemDataSet& ds) {
    Nome = ds.FieldByName("Nome").AsString();
    Fantasia = ds.FieldByName("Fantasia").AsString();
    Pessoa = ds.FieldByName("Pessoa").AsString() == "F" ? 1 : 0;
    DocIdentificacao = ds.FieldByName("DocIdentificacao").AsString();
    CPFCNPJ = FormatCpfCnpj(ds.FieldByName("CpfCnpj").AsString());
    RG = TRG{ds.FieldByName("RGIE").AsString(), ds.FieldByName("OrgaoExpedidor").AsString(),
             ds.FieldByName("data_expedicao_doc").AsDateTime()};
    RGIE = ds.FieldByName("RGIE").AsString();
    InscMunicipal = ds.FieldByName("InscMunicipal").AsString();
    InscProdutor = ds.FieldByName("InscProdutor").AsString();
    IdEstrangeiro = ds.FieldByName("IdEstrangeiro").AsString();
    Ativo = sn(ds, "Ativo");
    PreCadastro = sn(ds, "PreCadastro");
    DataCadastro = ds.FieldByName("DataCadastro").AsDateTime();
    DataAtualizacao = ds.FieldByName("DataAtualizacao").AsDateTime();
    indIEDest = indIEDestDoTexto(ds.FieldByName("indIEDest").AsString());
    Matricula = ds.FieldByName("Matricula").AsString();
    Obs = ds.FieldByName("Obs").AsString();
    CNAE = ds.FieldByName("CNAE").AsString();
    RegimeTributario = ds.FieldByName("RegimeTributario").AsString() == "1" ? 1 : 0;
    Vendedor.Nome = ds.FieldByName("VendedorNome").AsString();
    Vendedor.FoneComercial = ds.FieldByName("VendedorFoneCom").AsString();
    Vendedor.FoneResidencial = ds.FieldByName("VendedorFoneRes").AsString();
    Vendedor.FoneCelular = ds.FieldByName("VendedorFoneCel").AsString();
    Vendedor.Email = ds.FieldByName("VendedorEmail").AsString();
    Contato.Nome = ds.FieldByName("Contato").AsString();
    Contato.FoneResidencial = ds.FieldByName("ContatoFone").AsString();
    Cliente = sn(ds, "Cliente");
    IdClassificacao = ds.FieldByName("IdClassificacao").AsInteger();
    IdRegiao = ds.FieldByName("IdRegiao").AsInteger();
    DescontoNaVenda = sn(ds, "DescontoNaVenda");
    DescontoNaVendaValor = ds.FieldByName("DescontoNaVendaValor").AsCurrency();
    DescontoAplicar = ds.FieldByName("DescontoAplicar").AsFloat();
    AcrescimoNaVenda = sn(ds, "AcrescimoNaVenda");
    AcrescimoNaVendaValor = ds.FieldByName("AcrescimoNaVendaValor").AsCurrency();
    CondicaoEspecifica = sn(ds, "CondicaoEspecifica");
    IdCondicao = ds.FieldByName("IdCondicao").AsInteger();
    VendedorEspecifico = sn(ds, "VendedorEspecifico");
    IdComissionado = ds.FieldByName("IdComissionado").AsInteger();
    LimiteCredito = ::LimiteCredito(ds.FieldByName("Limite").AsString(),
                                                 ds.FieldByName("ChequeQuantidade").AsInteger(),
                                                 ds.FieldByName("LimiteValor").AsFloat(),
                                                 ds.FieldByName("LimiteVcto").AsDateTime());
    CreditoSaldo = ds.FieldByName("CreditoSaldo").AsFloat();
    FormaCrediario = sn(ds, "FormaCrediario");
    FormaCheque = sn(ds, "FormaCheque");
    FormaCartao = sn(ds, "FormaCartao");
    FormaConvenio = sn(ds, "FormaConvenio");
    ClubeDesconto = sn(ds, "ClubeDesconto");
    GeraComissao = sn(ds, "GeraComissao");
    Conveniada = sn(ds, "Conveniada");
    Mensalidade = ds.FieldByName("Mensalidade").AsCurrency();
    Usuario = ds.FieldByName("Usuario").AsString();
    CarregaClienteEmpresa();
    if (!CarregaEnderecos()) {
        EnderecosCliente->Principal().LoadFromDataSet(ds);
    }
}

void TCliente::CarregaClienteEmpresa() {
    if (EmpresaAtual == nullptr) {
        return;
    }
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("SELECT IdCentroCusto FROM TRecClienteEmpresa WHERE Empresa=:Empresa AND IdCliente=:IdCliente");
    q->ParamByName("Empresa").SetAsInteger(EmpresaAtual->GetCodigo());
    q->ParamByName("IdCliente").SetAsInteger(IdCliente);
    q->Open();
    if (!q->IsEmpty()) {
        IdCentroCusto = q->FieldByName("IdCentroCusto").AsInteger();
    }
}

bool TCliente::CarregaEnderecos() {
    if (State != rsInserting) {
        EnderecosCliente->SetIdCliente(IdCliente);
    }
    return !EnderecosCliente->Principal().Novo || EnderecosCliente->Count() > 0;
}

TEndereco& TCliente::Endereco() {
    CarregaEnderecos();
    return EnderecosCliente->Principal();
}

TEnderecosCliente& TCliente::Enderecos() {
    CarregaEnderecos();
    return *EnderecosCliente;
}

bool TCliente::carregaPor(std::string_view condicao, const std::vector<std::string>& valores) {
    Limpa();
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM VCliente WHERE " + std::string(condicao));
    for (size_t i = 0; i < valores.size(); ++i) {
        q.Params()[int(i)].SetAsString(valores[i]);
    }
    if (!OpenDataSet(q)) {
        return false;
    }
    State = rsEditing;
    IdCliente = q.FieldByName("IDCLIENTE").AsInteger();
    LoadFromDataSet(q.DataSet());
    return true;
}

// Texts from outside are bound as long texts, so that one longer than the
// column finds nothing instead of failing.
#define VEREDOR_TEXTO_LIVRE(nome) "CAST(:" nome " AS VARCHAR(8191) CHARACTER SET UTF8)"

bool TCliente::CarregaPorCPFCNPJ(std::string_view documento) {
    std::string digitos = OnlyNumbers(documento);
    if (digitos.empty()) {
        return false;
    }
    return carregaPor("CPFCNPJ = " VEREDOR_TEXTO_LIVRE("CPFCNPJ"), {digitos});
}

bool TCliente::CarregaPorRGIE(std::string_view ie) {
    if (ie.empty()) {
        return false;
    }
    std::string d = OnlyNumbers(ie);
    // A registration without digits would match every client whose
    // registration is blank.
    if (d.empty()) {
        return false;
    }
    std::string semZeros = TrimLeftChar(d, U'0');
    std::string preenchido = d.size() != 11 ? PadLeft(d, 11, U'0') : d;
    std::string onzeSemZeros = d.size() == 11 ? semZeros : d;
    return carregaPor("RGIE IN (" VEREDOR_TEXTO_LIVRE("D1") ", " VEREDOR_TEXTO_LIVRE("D2") ", " VEREDOR_TEXTO_LIVRE(
                          "D3") ", " VEREDOR_TEXTO_LIVRE("D4") ")",
                      {d, preenchido, onzeSemZeros, semZeros});
}

#undef VEREDOR_TEXTO_LIVRE

bool TCliente::Validate() {
    TErrorList& erros = ErrorList();
    erros.Clear();
    if (Pessoa == 0 && !RGIE.empty()) {
        std::string uf = Endereco().GetCidade().UF;
        std::string motivo = DocumentosBR::ValidaIE(RGIE, uf);
        if (!motivo.empty()) {
            erros.AddWithCode(1, "IE: " + motivo);
        }
        if (RGIE != "ISENTO" && indIEDest != 0) {
            erros.AddWithCode(2, "Cliente com Inscrição Estadual deve ser definido como CONTRIBUINTE!");
        }
    }
    std::string digitos = OnlyNumbers(CPFCNPJ);
    if (Parametro(TParametroEnum::CliImpedeCpfCnpjDuplicado).AsBoolean() && !digitos.empty()) {
        TClienteRec existente;
        if (BuscaPessoaPorDocumento(digitos, existente) && (State == rsInserting || existente.Id != IdCliente)) {
            erros.AddWithCode(3, "Cliente já cadastrado !!!\r\nCódigo..:" + StrZero(existente.Id, 6) +
                                     "\r\nNome....:" + existente.Nome + "\r\nCPF/CNPJ:" + CPFCNPJ);
        }
    }
    return erros.Count() == 0;
}

int32_t TCliente::NovoId() {
    bool ocupado = IdCliente == 0;
    if (!ocupado) {
        IQueryPtr q = NewQuery(Connection());
        q->SQL().SetText("SELECT IdPessoa FROM TGerPessoa WHERE IdPessoa=:IdPessoa");
        q->ParamByName("IdPessoa").SetAsInteger(IdCliente);
        q->Open();
        ocupado = !q->IsEmpty();
    }
    if (ocupado) {
        IdCliente = NextId("TGerPessoa", "IdPessoa", 0);
    }
    return IdCliente;
}

void TCliente::gravaPessoa() {
    TQueryBuilder& b = Builder();
    if (State == rsEditing) {
        b.Start(qkUpdate, GetTableName());
        b.AddWhere("IdPessoa", IdCliente);
    } else {
        IdCliente = NovoId();
        b.Start(qkInsert, GetTableName());
        b.AddField("IdPessoa", IdCliente);
    }
    DataAtualizacao = ServerNow();
    std::string nome = SysUtils::Trim(Nome);
    TEndereco& endereco = EnderecosCliente->Principal();
    b.AddField("Pessoa", Pessoa == 1 ? "F" : "J");
    b.AddField("Nome", nome.empty() ? std::string("NAO IDENTIFICADO") : nome);
    b.AddField("Fantasia", Fantasia);
    b.AddField("Matricula", Matricula);
    b.AddField("CPFCNPJ", OnlyNumbers(CPFCNPJ));
    b.AddField("DocIdentificacao", DocIdentificacao);
    b.AddField("RGIE", Pessoa == 1 ? RG.Numero : RGIE);
    b.AddField("OrgaoExpedidor", RG.OrgaoExpedidor);
    b.AddField("InscProdutor", InscProdutor);
    b.AddField("InscMunicipal", InscMunicipal);
    b.AddField("IdEstrangeiro", IdEstrangeiro);
    b.AddField("DataAtualizacao", DataAtualizacao);
    b.AddField("Obs", Obs);
    b.AddField("Ativo", Ativo);
    b.AddField("PreCadastro", PreCadastro);
    b.AddField("CNAE", CNAE);
    b.AddField("RegimeTributario", RegimeTributario == 1 ? "1" : "0");
    b.AddField("indIEDest", indIEDestParaTexto(indIEDest));
    b.AddField("VendedorNome", Vendedor.Nome);
    b.AddField("VendedorFoneCom", Vendedor.FoneComercial);
    b.AddField("VendedorFoneRes", Vendedor.FoneResidencial);
    b.AddField("VendedorFoneCel", Vendedor.FoneCelular);
    b.AddField("VendedorEmail", Vendedor.Email);
    b.AddField("Contato", Contato.Nome);
    b.AddField("ContatoFone", Contato.FoneResidencial);
    b.AddField("Endereco", endereco.Endereco);
    b.AddField("Numero", endereco.Numero);
    b.AddField("Complemento", endereco.Complemento);
    b.AddField("Bairro", endereco.Bairro);
    b.AddField("IdCidade", endereco.IdCidade);
    b.AddField("CEP", endereco.CEP.empty() ? endereco.GetCidade().CEP : endereco.CEP);
    b.AddField("CaixaPostal", endereco.CaixaPostal);
    b.AddField("Fone", endereco.Telefone);
    b.AddField("Celular", endereco.Celular);
    b.AddField("HomePage", endereco.HomePage);
    b.AddField("Email", endereco.Email);
    b.AddField("IdClassificacao", IdClassificacao);
    b.AddField("IdRegiao", IdRegiao);
    b.AddField("Limite", LimiteCredito.Tipo);
    b.AddField("LimiteValor", LimiteCredito.Valor);
    b.AddField("LimiteVcto", LimiteCredito.Vencimento);
    b.AddField("ChequeQuantidade", LimiteCredito.QtdeCheques);
    b.AddField("DescontoNaVenda", DescontoNaVenda);
    b.AddField("DescontoNaVendaValor", DescontoNaVendaValor);
    b.AddField("DescontoAplicar", DescontoAplicar);
    b.AddField("AcrescimoNaVenda", AcrescimoNaVenda);
    b.AddField("AcrescimoNaVendaValor", AcrescimoNaVendaValor);
    b.AddField("GeraComissao", GeraComissao);
    b.AddField("Conveniada", Conveniada);
    b.AddField("VendedorEspecifico", VendedorEspecifico);
    b.AddField("IdComissionado", IdComissionado);
    b.AddField("CondicaoEspecifica", CondicaoEspecifica);
    b.AddField("IdCondicao", IdCondicao);
    b.AddField("FormaCrediario", FormaCrediario);
    b.AddField("FormaCheque", FormaCheque);
    b.AddField("FormaCartao", FormaCartao);
    b.AddField("FormaConvenio", FormaConvenio);
    b.AddField("ClubeDesconto", ClubeDesconto);
    b.AddField("Mensalidade", Mensalidade);
    b.AddField("Cliente", Cliente);
    b.AddField("Usuario", Usuario);
    AdicionaCampos(b);
    b.Execute();
    Detalhes->SaveAll(GetPrimaryKey());
}

void TCliente::gravaClienteEmpresa() {
    if (EmpresaAtual == nullptr) {
        throw DovException("Empresa atual não definida");
    }
    TQueryBuilder& b = Builder();
    b.Start(qkUpdateOrInsert, "TRecClienteEmpresa", "IdCliente, Empresa");
    b.AddField("Empresa", EmpresaAtual->GetCodigo());
    b.AddField("IdCliente", IdCliente);
    b.AddField("IdCentroCusto", IdCentroCusto);
    b.Execute();
}

bool TCliente::Save() {
    // The base save answers the validation: it runs once, before anything
    // is written (a second run after the write would only repeat the
    // document look-up).
    if (!TActiveRecord::Save()) {
        throw EValidationError(ErrorList());
    }
    if (State == rsInserting || State == rsEditing) {
        Usuario = nomeUsuarioAtual();
        gravaPessoa();
        gravaClienteEmpresa();
        EnderecosCliente->AtribuiIdCliente(IdCliente);
        EnderecosCliente->Grava();
        GravaComplementos();
    }
    State = rsEditing;
    auto evento = std::make_unique<TClienteAtualizado>();
    evento->Cliente = this;
    EventBus().Publish(std::move(evento));
    return true;
}

void TCliente::Limpa() {
    Pessoa = 1;
    Nome.clear();
    Fantasia.clear();
    CPFCNPJ.clear();
    DocIdentificacao = "RG/IE";
    RG = TRG{};
    indIEDest = 2;
    InscProdutor.clear();
    InscMunicipal.clear();
    IdEstrangeiro.clear();
    Matricula.clear();
    Obs.clear();
    EnderecosCliente->Clear();
    IdCliente = 0;
    IdClassificacao = 0;
    IdRegiao = 0;
    IdCentroCusto = 0;
    Contato.Limpa();
    Vendedor.Limpa();
    LimiteCredito = ::LimiteCredito("UNICO", 0, 0, TDateTime());
    CreditoSaldo = 0;
    EnderecosCliente->Principal().IdCidade = Parametro(TParametroEnum::GerIdCidadePadrao).AsInteger();
    DescontoNaVenda = false;
    DescontoNaVendaValor = Currency();
    DescontoAplicar = 0;
    AcrescimoNaVenda = false;
    AcrescimoNaVendaValor = Currency();
    CondicaoEspecifica = Parametro(TParametroEnum::RecCondicaoEspecifica).AsBoolean();
    IdCondicao = CondicaoEspecifica ? Parametro(TParametroEnum::RecIdCondicaoEspecifica).AsInteger() : 0;
    VendedorEspecifico = false;
    IdComissionado = 0;
    GeraComissao = true;
    Conveniada = false;
    ClubeDesconto = false;
    Mensalidade = Currency();
    FormaCheque = Parametro(TParametroEnum::CliCompraNoCheque).AsBoolean();
    FormaCartao = Parametro(TParametroEnum::CliCompraNoCartao).AsBoolean();
    FormaConvenio = Parametro(TParametroEnum::CliCompraNoConvenio).AsBoolean();
    FormaCrediario = Parametro(TParametroEnum::CliCompraNoCrediario).AsBoolean();
}

void TCliente::SetRGIE(std::string_view texto) {
    RGIE = SysUtils::Trim(texto);
    if (RGIE.empty()) {
        indIEDest = 2;
    } else if (SysUtils::SameText(RGIE, "ISENTO")) {
        indIEDest = 1;
    } else {
        indIEDest = 0;
    }
}

std::string TCliente::GetIE() { return InscProdutor.empty() ? RGIE : InscProdutor; }

std::string TCliente::NomeComFantasia() const {
    if (!Fantasia.empty() && Fantasia != Nome) {
        return Nome + " (" + Fantasia + ")";
    }
    return Nome;
}

bool TCliente::TemDescontoNaVenda() const { return DescontoNaVenda && DescontoAplicar > 0; }

void TCliente::ToClienteRec(TClienteRec& cliente) const { cliente = ClienteRec(IdCliente, NomeComFantasia(), CPFCNPJ); }

TCobrancaCliente& TCliente::GetCobranca(TJurosMulta& juros) {
    TCobrancaCliente& cobranca = Detalhe<TCobrancaCliente>();
    juros = cobranca.JurosMulta;
    return cobranca;
}

std::vector<std::string> TCliente::ListaTelefones() {
    TEndereco& principal = Endereco();
    std::vector<std::string> brutos{principal.Telefone,       principal.Fax,        principal.Celular,
                                    Contato.FoneCelular,      Contato.FoneResidencial, Contato.FoneComercial,
                                    Vendedor.FoneCelular,     Vendedor.FoneResidencial, Vendedor.FoneComercial};
    for (int i = 0; i < EnderecosCliente->Count(); ++i) {
        TEndereco& outro = EnderecosCliente->GetEndereco(i);
        brutos.push_back(outro.Telefone);
        brutos.push_back(outro.Celular);
        brutos.push_back(outro.Fax);
    }
    std::vector<std::string> vistos;
    std::vector<std::string> lista;
    for (const std::string& bruto : brutos) {
        std::string fone = SysUtils::Trim(bruto);
        if (fone.empty() || std::find(vistos.begin(), vistos.end(), fone) != vistos.end()) {
            continue;
        }
        vistos.push_back(fone);
        lista.push_back(FormatPhone(fone));
    }
    return lista;
}

void TCliente::Handle(TEvent& event) {
    auto* atualizado = dynamic_cast<TClienteAtualizado*>(&event);
    if (atualizado == nullptr || atualizado->Cliente == nullptr || atualizado->Cliente == this) {
        return;
    }
    if (atualizado->Cliente->ClassType() != ClassType() || atualizado->Cliente->IdCliente != IdCliente) {
        return;
    }
    Assign(*atualizado->Cliente);
}

uint8_t TCliente::GetAtividade() { return Detalhe<TContribuinte>().Atividade; }

bool TCliente::GetCreditoOutorgado() { return Detalhe<TContribuinte>().CreditoOutorgado; }

bool TCliente::GetSubstitutoTributario() { return Detalhe<TContribuinte>().SubstitutoTributario; }

void TCliente::GetCreditoIcms(TCreditoIcms& creditoIcms) { creditoIcms = Detalhe<TContribuinte>().CreditoIcms; }

uint8_t TCliente::GetDestinoOperacao() { return Detalhe<TContribuinte>().DestinoOperacao; }
