class errors.AppError extends Error {
  public var code:Number;

  public function AppError(message:String, code:Number) {
    super(message);
    this.message = message;
    this.code = code;
  }
}
